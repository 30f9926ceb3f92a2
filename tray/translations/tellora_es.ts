<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="es">
<context>
    <name>ContactDetails</name>
    <message>
        <source>Contact details</source>
        <translation>Datos de contacto</translation>
    </message>
    <message>
        <source>Contact info</source>
        <translation>Información de contacto</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>Today (%v)</source>
        <translation>Hoy (%v)</translation>
    </message>
    <message>
        <source>Last 30 days (%v)</source>
        <translation>Últimos 30 días (%v)</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>Menú</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>Mensajes</translation>
    </message>
    <message>
        <source>No Notifications Yet</source>
        <translation>Aún no hay notificaciones</translation>
    </message>
    <message>
        <source>Notifications will show up here.</source>
        <translation>Las notificaciones aparecerán aquí.</translation>
    </message>
    <message>
        <source>Show More</source>
        <translation>Mostrar más</translation>
    </message>
    <message>
        <source>Show Less</source>
        <translation>Mostrar menos</translation>
    </message>
    <message>
        <source>replied</source>
        <translation>respondido</translation>
    </message>
    <message>
        <source>replied: %1</source>
        <translation>respondido: %1</translation>
    </message>
    <message>
        <source>unread</source>
        <translation>no leído</translation>
    </message>
    <message>
        <source>read</source>
        <translation>leído</translation>
    </message>
    <message>
        <source>Unread</source>
        <translation>No leído</translation>
    </message>
    <message>
        <source>Reply Now</source>
        <translation>Responder</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
</context>
<context>
    <name>ListWindow</name>
    <message>
        <source>Copy</source>
        <translation>Copiar</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Another copy of tellora tray is running</source>
        <translation>Ya se está ejecutando otra instancia de tellora tray</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>Error</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>Información</translation>
    </message>
</context>
<context>
    <name>Popup</name>
    <message>
        <source>New Message</source>
        <translation>Nuevo mensaje</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>Mensaje</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>Advertencia</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Cerrar</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Responder</translation>
    </message>
    <message>
        <source>more</source>
        <translation>más</translation>
    </message>
</context>
<context>
    <name>Reply</name>
    <message>
        <source>Reply Sent</source>
        <translation>Respuesta enviada</translation>
    </message>
    <message>
        <source>Send quick reply...</source>
        <translation>Enviar respuesta rápida…</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>Respuesta</translation>
    </message>
    <message>
        <source>%1 At most %2 characters.</source>
        <translation>%1 Máximo %2 caracteres.</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>Enviada</translation>
    </message>
    <message>
        <source>Send reply</source>
        <translation>Enviar respuesta</translation>
    </message>
</context>
<context>
    <name>StatusItem</name>
    <message>
        <source>1 message waiting</source>
        <translation>1 mensaje en espera</translation>
    </message>
    <message numerus="yes">
        <source>%n messages waiting</source>
        <translation>
            <numerusform>%n mensaje en espera</numerusform>
            <numerusform>%n mensajes en espera</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message>
        <source>Contextual Menu</source>
        <translation>Menú contextual</translation>
    </message>
    <message>
        <source>Contact details</source>
        <translation>Datos de contacto</translation>
    </message>
    <message>
        <source>System information</source>
        <translation>Información del sistema</translation>
    </message>
</context>
<context>
    <name>SystemInformation</name>
    <message>
        <source>Network</source>
        <translation>Red</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>Dispositivo</translation>
    </message>
    <message>
        <source>Computer Name:</source>
        <translation>Nombre del equipo:</translation>
    </message>
    <message>
        <source>Domain:</source>
        <translation>Dominio:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>Nombre de usuario:</translation>
    </message>
    <message>
        <source>Operating System:</source>
        <translation>Sistema operativo:</translation>
    </message>
    <message>
        <source>System</source>
        <translation>Sistema</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>Fabricante</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>Modelo</translation>
    </message>
    <message>
        <source>Uptime:</source>
        <translation>Tiempo de actividad:</translation>
    </message>
    <message>
        <source>Processor:</source>
        <translation>Procesador:</translation>
    </message>
    <message>
        <source>Physical Memory (in GB):</source>
        <translation>Memoria física (en GB):</translation>
    </message>
    <message>
        <source>Virtual Memory (in GB):</source>
        <translation>Memoria virtual (en GB):</translation>
    </message>
    <message>
        <source>DiskVolumes:</source>
        <translation>Volúmenes de disco:</translation>
    </message>
    <message>
        <source>%d days, %d hours, %d minutes</source>
        <translation>%d días, %d horas, %d minutos</translation>
    </message>
    <message>
        <source>%v (Total=%vmb Free=%vmb)</source>
        <translation>%v (total: %v MB, libre: %v MB)</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>MAC Address:</source>
        <translation>Dirección MAC:</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP:</translation>
    </message>
    <message>
        <source>Netmask:</source>
        <translation>Máscara de red:</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>Puerta de enlace:</translation>
    </message>
    <message>
        <source>DNS Server:</source>
        <translation>Servidor DNS:</translation>
    </message>
    <message>
        <source>DHCP Server:</source>
        <translation>Servidor DHCP:</translation>
    </message>
    <message>
        <source>System information</source>
        <translation>Información del sistema</translation>
    </message>
</context>
<context>
    <name>Ticket</name>
    <message>
        <source>Create a Ticket</source>
        <translation>Crear un ticket</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>Enviar</translation>
    </message>
    <message>
        <source>Please don&apos;t use prohibited values</source>
        <translation>No utilice valores no permitidos</translation>
    </message>
    <message>
        <source>Please type a valid email</source>
        <translation>Escriba un correo electrónico válido</translation>
    </message>
    <message>
        <source>please type a name</source>
        <translation>Escriba un nombre</translation>
    </message>
    <message>
        <source>Please type your phone number country code</source>
        <translation>Escriba el código de país de su teléfono</translation>
    </message>
    <message>
        <source>Please type your phone number</source>
        <translation>Escriba su número de teléfono</translation>
    </message>
    <message>
        <source>please type a valid email</source>
        <translation>Escriba un correo electrónico válido</translation>
    </message>
    <message>
        <source>please type a ticket subject</source>
        <translation>Escriba el asunto del ticket</translation>
    </message>
    <message>
        <source>please type a description</source>
        <translation>Escriba una descripción</translation>
    </message>
    <message>
        <source>Phone country code</source>
        <translation>Código de país</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>Nombre:</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>Nombre</translation>
    </message>
    <message>
        <source>Phone:</source>
        <translation>Teléfono:</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>Número de teléfono</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>Correo electrónico:</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>Correo electrónico</translation>
    </message>
    <message>
        <source>Ticket Subject:</source>
        <translation>Asunto del ticket:</translation>
    </message>
    <message>
        <source>Ticket Subject</source>
        <translation>Asunto del ticket</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>Descripción:</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>Descripción</translation>
    </message>
</context>
</TS>
