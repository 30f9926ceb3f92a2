<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="ja">
<context>
    <name>ContactDetails</name>
    <message>
        <source>Contact details</source>
        <translation>連絡先情報</translation>
    </message>
    <message>
        <source>Contact info</source>
        <translation>連絡先</translation>
    </message>
</context>
<context>
    <name>History</name>
    <message>
        <source>Today (%v)</source>
        <translation>今日（%v）</translation>
    </message>
    <message>
        <source>Last 30 days (%v)</source>
        <translation>過去30日間（%v）</translation>
    </message>
    <message>
        <source>Menu</source>
        <translation>メニュー</translation>
    </message>
    <message>
        <source>Messages</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>No Notifications Yet</source>
        <translation>通知はまだありません</translation>
    </message>
    <message>
        <source>Notifications will show up here.</source>
        <translation>通知はここに表示されます。</translation>
    </message>
    <message>
        <source>Show More</source>
        <translation>さらに表示</translation>
    </message>
    <message>
        <source>Show Less</source>
        <translation>表示を減らす</translation>
    </message>
    <message>
        <source>replied</source>
        <translation>返信済み</translation>
    </message>
    <message>
        <source>replied: %1</source>
        <translation>返信済み：%1</translation>
    </message>
    <message>
        <source>unread</source>
        <translation>未読</translation>
    </message>
    <message>
        <source>read</source>
        <translation>既読</translation>
    </message>
    <message>
        <source>Unread</source>
        <translation>未読</translation>
    </message>
    <message>
        <source>Reply Now</source>
        <translation>今すぐ返信</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>メッセージ</translation>
    </message>
</context>
<context>
    <name>ListWindow</name>
    <message>
        <source>Copy</source>
        <translation>コピー</translation>
    </message>
</context>
<context>
    <name>Notifications</name>
    <message>
        <source>Another copy of tellora tray is running</source>
        <translation>tellora trayは既に実行中です</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>エラー</translation>
    </message>
    <message>
        <source>Info</source>
        <translation>情報</translation>
    </message>
</context>
<context>
    <name>Popup</name>
    <message>
        <source>New Message</source>
        <translation>新着メッセージ</translation>
    </message>
    <message>
        <source>Message</source>
        <translation>メッセージ</translation>
    </message>
    <message>
        <source>Warning</source>
        <translation>警告</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>閉じる</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>返信</translation>
    </message>
    <message>
        <source>more</source>
        <translation>続き</translation>
    </message>
</context>
<context>
    <name>Reply</name>
    <message>
        <source>Reply Sent</source>
        <translation>返信を送信しました</translation>
    </message>
    <message>
        <source>Send quick reply...</source>
        <translation>クイック返信を送信…</translation>
    </message>
    <message>
        <source>Reply</source>
        <translation>返信</translation>
    </message>
    <message>
        <source>%1 At most %2 characters.</source>
        <translation>%1（%2文字以内）</translation>
    </message>
    <message>
        <source>Sent</source>
        <translation>送信済み</translation>
    </message>
    <message>
        <source>Send reply</source>
        <translation>返信を送信</translation>
    </message>
</context>
<context>
    <name>StatusItem</name>
    <message>
        <source>1 message waiting</source>
        <translation>保留中のメッセージ：1件</translation>
    </message>
    <message numerus="yes">
        <source>%n messages waiting</source>
        <translation>
            <numerusform>保留中のメッセージ：%n件</numerusform>
        </translation>
    </message>
</context>
<context>
    <name>StatusMenu</name>
    <message>
        <source>Contextual Menu</source>
        <translation>コンテキストメニュー</translation>
    </message>
    <message>
        <source>Contact details</source>
        <translation>連絡先情報</translation>
    </message>
    <message>
        <source>System information</source>
        <translation>システム情報</translation>
    </message>
</context>
<context>
    <name>SystemInformation</name>
    <message>
        <source>Network</source>
        <translation>ネットワーク</translation>
    </message>
    <message>
        <source>Device</source>
        <translation>デバイス</translation>
    </message>
    <message>
        <source>Computer Name:</source>
        <translation>コンピューター名：</translation>
    </message>
    <message>
        <source>Domain:</source>
        <translation>ドメイン：</translation>
    </message>
    <message>
        <source>Username:</source>
        <translation>ユーザー名：</translation>
    </message>
    <message>
        <source>Operating System:</source>
        <translation>オペレーティングシステム：</translation>
    </message>
    <message>
        <source>System</source>
        <translation>システム</translation>
    </message>
    <message>
        <source>Manufacturer</source>
        <translation>製造元</translation>
    </message>
    <message>
        <source>Model</source>
        <translation>モデル</translation>
    </message>
    <message>
        <source>Uptime:</source>
        <translation>稼働時間：</translation>
    </message>
    <message>
        <source>Processor:</source>
        <translation>プロセッサ：</translation>
    </message>
    <message>
        <source>Physical Memory (in GB):</source>
        <translation>物理メモリ（GB）：</translation>
    </message>
    <message>
        <source>Virtual Memory (in GB):</source>
        <translation>仮想メモリ（GB）：</translation>
    </message>
    <message>
        <source>DiskVolumes:</source>
        <translation>ディスクボリューム：</translation>
    </message>
    <message>
        <source>%d days, %d hours, %d minutes</source>
        <translation>%d日%d時間%d分</translation>
    </message>
    <message>
        <source>%v (Total=%vmb Free=%vmb)</source>
        <translation>%v（合計：%vMB、空き：%vMB）</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名前：</translation>
    </message>
    <message>
        <source>MAC Address:</source>
        <translation>MACアドレス：</translation>
    </message>
    <message>
        <source>IP:</source>
        <translation>IP：</translation>
    </message>
    <message>
        <source>Netmask:</source>
        <translation>ネットマスク：</translation>
    </message>
    <message>
        <source>Gateway:</source>
        <translation>ゲートウェイ：</translation>
    </message>
    <message>
        <source>DNS Server:</source>
        <translation>DNSサーバー：</translation>
    </message>
    <message>
        <source>DHCP Server:</source>
        <translation>DHCPサーバー：</translation>
    </message>
    <message>
        <source>System information</source>
        <translation>システム情報</translation>
    </message>
</context>
<context>
    <name>Ticket</name>
    <message>
        <source>Create a Ticket</source>
        <translation>チケットを作成</translation>
    </message>
    <message>
        <source>Send</source>
        <translation>送信</translation>
    </message>
    <message>
        <source>Please don&apos;t use prohibited values</source>
        <translation>使用できない値が含まれています</translation>
    </message>
    <message>
        <source>Please type a valid email</source>
        <translation>有効なメールアドレスを入力してください</translation>
    </message>
    <message>
        <source>please type a name</source>
        <translation>名前を入力してください</translation>
    </message>
    <message>
        <source>Please type your phone number country code</source>
        <translation>電話番号の国番号を入力してください</translation>
    </message>
    <message>
        <source>Please type your phone number</source>
        <translation>電話番号を入力してください</translation>
    </message>
    <message>
        <source>please type a valid email</source>
        <translation>有効なメールアドレスを入力してください</translation>
    </message>
    <message>
        <source>please type a ticket subject</source>
        <translation>件名を入力してください</translation>
    </message>
    <message>
        <source>please type a description</source>
        <translation>説明を入力してください</translation>
    </message>
    <message>
        <source>Phone country code</source>
        <translation>国番号</translation>
    </message>
    <message>
        <source>Name:</source>
        <translation>名前：</translation>
    </message>
    <message>
        <source>Name</source>
        <translation>名前</translation>
    </message>
    <message>
        <source>Phone:</source>
        <translation>電話番号：</translation>
    </message>
    <message>
        <source>Phone number</source>
        <translation>電話番号</translation>
    </message>
    <message>
        <source>Email:</source>
        <translation>メールアドレス：</translation>
    </message>
    <message>
        <source>Email</source>
        <translation>メールアドレス</translation>
    </message>
    <message>
        <source>Ticket Subject:</source>
        <translation>件名：</translation>
    </message>
    <message>
        <source>Ticket Subject</source>
        <translation>件名</translation>
    </message>
    <message>
        <source>Description:</source>
        <translation>説明：</translation>
    </message>
    <message>
        <source>Description</source>
        <translation>説明</translation>
    </message>
</context>
</TS>
