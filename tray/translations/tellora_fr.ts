<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="fr">
<context>
    <name>ContactDetails</name>
    <message>
        <source>Contact details</source>
        <translation>Coordonnées</translation>
    </message>
    <message>
        <source>Contact info</source>
        <translation>Informations de contact</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>Today (%v)</source>
        <translation>Aujourd’hui (%v)</translation>
    </message>
    <message>
        <source>Last 30 days (%v)</source>
        <translation>30 derniers jours (%v)</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menu</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Messages</translation>
    </message>
    <message>
        <source>No Notifications Yet</source>
        <translation>Aucune notification pour l’instant</translation>
    </message>
    <message>
        <source>Notifications will show up here.</source>
        <translation>Les notifications s’afficheront ici.</translation>
    </message>
    <message>
        <source>Show More</source>
        <translation>Afficher plus</translation>
    </message>
    <message>
        <source>Show Less</source>
        <translation>Afficher moins</translation>
    </message>
    <message>
        <source>replied</source>
        <translation>répondu</translation>
    </message>
    <message>
        <source>replied: %1</source>
        <translation>répondu&#x202f;: %1</translation>
    </message>
    <message>
        <source>unread</source>
        <translation>non lu</translation>
    </message>
    <message>
        <source>read</source>
        <translation>lu</translation>
    </message>
    <message>
        <source>Unread</source>
        <translation>Non lu</translation>
    </message>
    <message>
        <source>Reply Now</source>
        <translation>Répondre</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
</context>
<context>
    <name>ListWindow</name>
    <message>
        <source>Copy</source>
        <translation>Copier</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Another copy of tellora tray is running</source>
        <translation>Une autre instance de tellora tray est déjà en cours d’exécution</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Erreur</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Information</translation>
    </message>
</context>
<context>
    <name>Popup</name>
    <message>
        <source>New Message</source>
        <translation>Nouveau message</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Message</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Avertissement</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Fermer</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Répondre</translation>
    </message>
    <message>
        <source>more</source>
        <translation>plus</translation>
    </message>
</context>
<context>
    <name>Reply</name>
    <message>
        <source>Reply Sent</source>
        <translation>Réponse envoyée</translation>
    </message>
    <message>
        <source>Send quick reply...</source>
        <translation>Envoyer une réponse rapide…</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Réponse</translation>
    </message>
    <message>
        <source>%1 At most %2 characters.</source>
        <translation>%1 %2 caractères au maximum.</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Envoyée</translation>
    </message>
    <message>
        <source>Send reply</source>
        <translation>Envoyer la réponse</translation>
    </message>
</context>
<context>
    <name>StatusItem</name>
    <message>
        <source>1 message waiting</source>
        <translation>1 message en attente</translation>
    </message>
    <message numerus="yes">
        <source>%n messages waiting</source>
        <translation>
            <numerusform>%n message en attente</numerusform>
            <numerusform>%n messages en attente</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message>
        <source>Contextual Menu</source>
        <translation>Menu contextuel</translation>
    </message>
    <message>
        <source>Contact details</source>
        <translation>Coordonnées</translation>
    </message>
    <message>
        <source>System information</source>
        <translation>Informations système</translation>
    </message>
</context>
<context>
    <name>SystemInformation</name>
    <message>
        <source>Network</source>
        <translation>Réseau</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Appareil</translation>
    </message>
    <message>
        <source>Computer Name:</source>
        <translation>Nom de l’ordinateur&#x202f;:</translation>
    </message>
    <message>
        <source>Domain:</source>
        <translation>Domaine&#x202f;:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nom d’utilisateur&#x202f;:</translation>
    </message>
    <message>
        <source>Operating System:</source>
        <translation>Système d’exploitation&#x202f;:</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Système</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Fabricant</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modèle</translation>
    </message>
    <message>
        <source>Uptime:</source>
        <translation>Temps de fonctionnement&#x202f;:</translation>
    </message>
    <message>
        <source>Processor:</source>
        <translation>Processeur&#x202f;:</translation>
    </message>
    <message>
        <source>Physical Memory (in GB):</source>
        <translation>Mémoire physique (en Go)&#x202f;:</translation>
    </message>
    <message>
        <source>Virtual Memory (in GB):</source>
        <translation>Mémoire virtuelle (en Go)&#x202f;:</translation>
    </message>
    <message>
        <source>DiskVolumes:</source>
        <translation>Volumes de disque&#x202f;:</translation>
    </message>
    <message>
        <source>%d days, %d hours, %d minutes</source>
        <translation>%d jours, %d heures, %d minutes</translation>
    </message>
    <message>
        <source>%v (Total=%vmb Free=%vmb)</source>
        <translation>%v (total&#x202f;: %v Mo, libre&#x202f;: %v Mo)</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom&#x202f;:</translation>
    </message>
    <message>
        <source>MAC Address:</source>
        <translation>Adresse MAC&#x202f;:</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP&#x202f;:</translation>
    </message>
    <message>
        <source>Netmask:</source>
        <translation>Masque de réseau&#x202f;:</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>Passerelle&#x202f;:</translation>
    </message>
    <message>
        <source>DNS Server:</source>
        <translation>Serveur DNS&#x202f;:</translation>
    </message>
    <message>
        <source>DHCP Server:</source>
        <translation>Serveur DHCP&#x202f;:</translation>
    </message>
    <message>
        <source>System information</source>
        <translation>Informations système</translation>
    </message>
</context>
<context>
    <name>Ticket</name>
    <message>
        <source>Create a Ticket</source>
        <translation>Créer un ticket</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Envoyer</translation>
    </message>
    <message>
        <source>Please don&apos;t use prohibited values</source>
        <translation>Veuillez ne pas utiliser de valeurs interdites</translation>
    </message>
    <message>
        <source>Please type a valid email</source>
        <translation>Veuillez saisir une adresse e-mail valide</translation>
    </message>
    <message>
        <source>please type a name</source>
        <translation>Veuillez saisir un nom</translation>
    </message>
    <message>
        <source>Please type your phone number country code</source>
        <translation>Veuillez saisir l’indicatif pays de votre numéro</translation>
    </message>
    <message>
        <source>Please type your phone number</source>
        <translation>Veuillez saisir votre numéro de téléphone</translation>
    </message>
    <message>
        <source>please type a valid email</source>
        <translation>Veuillez saisir une adresse e-mail valide</translation>
    </message>
    <message>
        <source>please type a ticket subject</source>
        <translation>Veuillez saisir l’objet du ticket</translation>
    </message>
    <message>
        <source>please type a description</source>
        <translation>Veuillez saisir une description</translation>
    </message>
    <message>
        <source>Phone country code</source>
        <translation>Indicatif pays</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nom&#x202f;:</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nom</translation>
    </message>
    <message>
        <source>Phone:</source>
        <translation>Téléphone&#x202f;:</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>Numéro de téléphone</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>E-mail&#x202f;:</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>E-mail</translation>
    </message>
    <message>
        <source>Ticket Subject:</source>
        <translation>Objet du ticket&#x202f;:</translation>
    </message>
    <message>
        <source>Ticket Subject</source>
        <translation>Objet du ticket</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Description&#x202f;:</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Description</translation>
    </message>
</context>
</TS>
