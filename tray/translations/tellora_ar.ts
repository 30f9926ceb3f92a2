<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ar">
<context>
    <name>ContactDetails</name>
    <message>
        <source>Contact details</source>
        <translation>تفاصيل الاتصال</translation>
    </message>
    <message>
        <source>Contact info</source>
        <translation>معلومات الاتصال</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>Today (%v)</source>
        <translation>اليوم (%v)</translation>
    </message>
    <message>
        <source>Last 30 days (%v)</source>
        <translation>آخر 30 يومًا (%v)</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>القائمة</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>الرسائل</translation>
    </message>
    <message>
        <source>No Notifications Yet</source>
        <translation>لا توجد إشعارات بعد</translation>
    </message>
    <message>
        <source>Notifications will show up here.</source>
        <translation>ستظهر الإشعارات هنا.</translation>
    </message>
    <message>
        <source>Show More</source>
        <translation>عرض المزيد</translation>
    </message>
    <message>
        <source>Show Less</source>
        <translation>عرض أقل</translation>
    </message>
    <message>
        <source>replied</source>
        <translation>تم الرد</translation>
    </message>
    <message>
        <source>replied: %1</source>
        <translation>تم الرد: %1</translation>
    </message>
    <message>
        <source>unread</source>
        <translation>غير مقروءة</translation>
    </message>
    <message>
        <source>read</source>
        <translation>مقروءة</translation>
    </message>
    <message>
        <source>Unread</source>
        <translation>غير مقروءة</translation>
    </message>
    <message>
        <source>Reply Now</source>
        <translation>الرد الآن</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>تحذير</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>رسالة</translation>
    </message>
</context>
<context>
    <name>ListWindow</name>
    <message>
        <source>Copy</source>
        <translation>نسخ</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Another copy of tellora tray is running</source>
        <translation>توجد نسخة أخرى من tellora tray قيد التشغيل</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>خطأ</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>معلومات</translation>
    </message>
</context>
<context>
    <name>Popup</name>
    <message>
        <source>New Message</source>
        <translation>رسالة جديدة</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>رسالة</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>تحذير</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>إغلاق</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>رد</translation>
    </message>
    <message>
        <source>more</source>
        <translation>المزيد</translation>
    </message>
</context>
<context>
    <name>Reply</name>
    <message>
        <source>Reply Sent</source>
        <translation>تم إرسال الرد</translation>
    </message>
    <message>
        <source>Send quick reply...</source>
        <translation>إرسال رد سريع…</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>الرد</translation>
    </message>
    <message>
        <source>%1 At most %2 characters.</source>
        <translation>%1 بحد أقصى %2 حرفًا.</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>تم الإرسال</translation>
    </message>
    <message>
        <source>Send reply</source>
        <translation>إرسال الرد</translation>
    </message>
</context>
<context>
    <name>StatusItem</name>
    <message>
        <source>1 message waiting</source>
        <translation>رسالة واحدة في الانتظار</translation>
    </message>
    <message numerus="yes">
        <source>%n messages waiting</source>
        <translation>
            <numerusform>لا توجد رسائل في الانتظار</numerusform>
            <numerusform>رسالة واحدة في الانتظار</numerusform>
            <numerusform>رسالتان في الانتظار</numerusform>
            <numerusform>%n رسائل في الانتظار</numerusform>
            <numerusform>%n رسالة في الانتظار</numerusform>
            <numerusform>%n رسالة في الانتظار</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message>
        <source>Contextual Menu</source>
        <translation>قائمة السياق</translation>
    </message>
    <message>
        <source>Contact details</source>
        <translation>تفاصيل الاتصال</translation>
    </message>
    <message>
        <source>System information</source>
        <translation>معلومات النظام</translation>
    </message>
</context>
<context>
    <name>SystemInformation</name>
    <message>
        <source>Network</source>
        <translation>الشبكة</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>الجهاز</translation>
    </message>
    <message>
        <source>Computer Name:</source>
        <translation>اسم الكمبيوتر:</translation>
    </message>
    <message>
        <source>Domain:</source>
        <translation>النطاق:</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>اسم المستخدم:</translation>
    </message>
    <message>
        <source>Operating System:</source>
        <translation>نظام التشغيل:</translation>
    </message>
    <message>
        <source>System</source>
        <translation>النظام</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>الشركة المصنّعة</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>الطراز</translation>
    </message>
    <message>
        <source>Uptime:</source>
        <translation>مدة التشغيل:</translation>
    </message>
    <message>
        <source>Processor:</source>
        <translation>المعالج:</translation>
    </message>
    <message>
        <source>Physical Memory (in GB):</source>
        <translation>الذاكرة الفعلية (بالجيجابايت):</translation>
    </message>
    <message>
        <source>Virtual Memory (in GB):</source>
        <translation>الذاكرة الظاهرية (بالجيجابايت):</translation>
    </message>
    <message>
        <source>DiskVolumes:</source>
        <translation>وحدات تخزين القرص:</translation>
    </message>
    <message>
        <source>%d days, %d hours, %d minutes</source>
        <translation>%d يوم، %d ساعة، %d دقيقة</translation>
    </message>
    <message>
        <source>%v (Total=%vmb Free=%vmb)</source>
        <translation>%v (الإجمالي: %v ميجابايت، المتاح: %v ميجابايت)</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>الاسم:</translation>
    </message>
    <message>
        <source>MAC Address:</source>
        <translation>عنوان MAC:</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>عنوان IP:</translation>
    </message>
    <message>
        <source>Netmask:</source>
        <translation>قناع الشبكة:</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>البوابة:</translation>
    </message>
    <message>
        <source>DNS Server:</source>
        <translation>خادم DNS:</translation>
    </message>
    <message>
        <source>DHCP Server:</source>
        <translation>خادم DHCP:</translation>
    </message>
    <message>
        <source>System information</source>
        <translation>معلومات النظام</translation>
    </message>
</context>
<context>
    <name>Ticket</name>
    <message>
        <source>Create a Ticket</source>
        <translation>إنشاء تذكرة</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>إرسال</translation>
    </message>
    <message>
        <source>Please don&apos;t use prohibited values</source>
        <translation>يُرجى عدم استخدام قيم غير مسموح بها</translation>
    </message>
    <message>
        <source>Please type a valid email</source>
        <translation>يُرجى إدخال بريد إلكتروني صالح</translation>
    </message>
    <message>
        <source>please type a name</source>
        <translation>يُرجى إدخال اسم</translation>
    </message>
    <message>
        <source>Please type your phone number country code</source>
        <translation>يُرجى إدخال رمز البلد لرقم هاتفك</translation>
    </message>
    <message>
        <source>Please type your phone number</source>
        <translation>يُرجى إدخال رقم هاتفك</translation>
    </message>
    <message>
        <source>please type a valid email</source>
        <translation>يُرجى إدخال بريد إلكتروني صالح</translation>
    </message>
    <message>
        <source>please type a ticket subject</source>
        <translation>يُرجى إدخال موضوع التذكرة</translation>
    </message>
    <message>
        <source>please type a description</source>
        <translation>يُرجى إدخال وصف</translation>
    </message>
    <message>
        <source>Phone country code</source>
        <translation>رمز البلد</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>الاسم:</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>الاسم</translation>
    </message>
    <message>
        <source>Phone:</source>
        <translation>الهاتف:</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>رقم الهاتف</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>البريد الإلكتروني:</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>البريد الإلكتروني</translation>
    </message>
    <message>
        <source>Ticket Subject:</source>
        <translation>موضوع التذكرة:</translation>
    </message>
    <message>
        <source>Ticket Subject</source>
        <translation>موضوع التذكرة</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>الوصف:</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>الوصف</translation>
    </message>
</context>
</TS>
