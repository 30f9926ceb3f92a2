#!/usr/bin/env python3
"""Writes the seed corpora of the fuzzing harnesses into fuzz/corpus/<harness>/.

The seeds are committed; run this again only to change them. Each seed is a small, valid
input of its kind (and a few near misses), so that the fuzzer starts from the real formats.
"""
import base64
import hashlib
import io
import json
import shutil
import struct
import sys
import zipfile
import zlib
from pathlib import Path

from cryptography.hazmat.primitives import padding, serialization
from cryptography.hazmat.primitives.asymmetric import rsa
from cryptography.hazmat.primitives.ciphers import Cipher, algorithms, modes

HERE = Path(__file__).resolve().parent
CORPUS = HERE / "corpus"
PASSPHRASE = b"fuzz-passphrase"  # the agent core harness writes the same into its passphrase file


def http_request(path, body, extra=b""):
    return (b"POST " + path + b" HTTP/1.1\r\nHost: plugin\r\nX-Request-Id: t-1\r\n" + extra +
            b"Content-Length: " + str(len(body)).encode() + b"\r\n\r\n" + body)


def chunked(body):
    return b"%x\r\n%s\r\n0\r\n\r\n" % (len(body), body)


MESSAGE = json.dumps({
    "title": "IT", "icon": "warn", "message": "Disk full", "messageID": "m1",
    "startDate": "2026-01-01T08:00:00+01:00", "expirationDate": "2099-12-31T23:59:59Z",
    "requiresReply": True, "replyOptions": ["Yes", "No"]}).encode()


def agent_requests():
    send = http_request(b"/sendMessage", MESSAGE)
    return {
        "send_message": b"\x00" + send,
        "send_message_small_reads": b"\x03" + send,
        "delete_message": b"\x07" + http_request(
            b"/sendMessage", b'{"icon":"_DELETE_","messageID":"m1"}'),
        "close_notification": b"\x00" + http_request(b"/closeNotification", b""),
        "chunked": b"\x05" + http_request(b"/sendMessage", chunked(MESSAGE),
                                          b"Transfer-Encoding: chunked\r\n").replace(
            b"Content-Length: %d\r\n" % len(chunked(MESSAGE)), b""),
        "path_parameter": b"\x00" + http_request(b"/messages/m1/state?x=1&y=2", b"{}"),
        "unknown_path": b"\x00" + http_request(b"/nowhere", b"{}"),
        "two_requests": b"\x00" + http_request(b"/shutdown", b"") + http_request(b"/refreshConfig", b""),
        "bad_json": b"\x00" + http_request(b"/sendMessage", b'{"title":'),
        # Found by fuzzing: a claimed length must not be reserved up front.
        "huge_length": b"\x00POST /sendMessage HTTP/1.1\r\nContent-Length: 16126584147974144"
                       b"\r\n\r\nabc",
    }


def agent_responses():
    ok = b"HTTP/1.1 200 OK\r\nX-Request-Id: t\r\nContent-Length: 2\r\n\r\nOK"
    return {
        "length": b"\x00" + ok,
        "chunked": b"\x02HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n" + chunked(b"done"),
        "to_end": b"\x00HTTP/1.1 500 Internal Server Error\r\nx-request-id: t\r\n\r\nfailed",
        "no_body": b"\x01HTTP/1.1 204 No Content\r\n\r\n",
        "two": b"\x00" + ok + ok,
        "huge_length": b"\x00HTTP/1.1 200 OK\r\nContent-Length: 16126584147974144\r\n\r\nOK",
    }


def ui_event(name, parameters, replies=None):
    return {"Name": name, "Date": 1767225600000, "IsNew": False, "Replies": replies,
            "Parameters": parameters}


def ui_requests():
    reply = ui_event("MessageRC", {"MessageId": "m1", "RC": "Yes", "UserName": "alice"})
    ticket = ui_event("Ticket", {"AssignTo": "", "Description": "d", "Title": "t"})
    foreign = ui_event("MessageRC", {"MessageId": "m1", "RC": "No", "UserName": "bob"})
    return {
        "list": b"/eventList/alice\n[]",
        "list_null": b"/eventList/alice\nnull",
        "dequeue": b"/events/alice\n[]",
        "reply": b"/eventList/alice\n" + json.dumps([reply]).encode(),
        "ticket_and_foreign_reply": b"/events/alice\n" + json.dumps([ticket, foreign]).encode(),
        "other_user": b"/eventList/bob\n[]",
        "no_line_feed": b"/eventList/alice",
    }


def plugin_configs():
    config = {
        "pluginPath": {"shutdown": "/shutdown", "refreshConfig": "/refreshConfig",
                       "sendMessage": "/sendMessage", "closeNotification": "/closeNotification"},
        "agentPath": {"data": "/data"}, "brokerPath": {"brokerErrorsPath": "/errors"},
        "logLevel": "DEBUG", "maxLogFileSizeInMB": 10, "oldLogFileToKeep": 5,
        "EnableSecDescOnNamedPipe": False,
        "scheduler": {"enable": True, "interval": "*/5 * * * *"},
        "telloraTray": {"MacOSDstPath": "tray", "exeFileName": "tellora-tray",
                        "configFileName": "configuration.json", "zipFileName": "tellora-tray.zip",
                        "messageQueueExpirationTime": 2592000, "messageQueueSize": 100,
                        "addToAutorun": True, "configSource": "", "helpDeskChat": True}}
    text = json.dumps(config, indent=2).encode()
    return {"full": text, "two_values": text + b"\n{}", "wrong_type": b'{"logLevel": 3}'}


def legacy_encrypted_pem(der, passphrase, iv):
    # RFC 1423: the key is MD5 chained over passphrase and the first 8 bytes of the IV.
    first = hashlib.md5(passphrase + iv[:8]).digest()
    key = first + hashlib.md5(first + passphrase + iv[:8]).digest()
    padder = padding.PKCS7(128).padder()
    plain = padder.update(der) + padder.finalize()
    encryptor = Cipher(algorithms.AES(key), modes.CBC(iv)).encryptor()
    sealed = base64.b64encode(encryptor.update(plain) + encryptor.finalize()).decode()
    lines = [sealed[i:i + 64] for i in range(0, len(sealed), 64)]
    return ("-----BEGIN RSA PRIVATE KEY-----\nProc-Type: 4,ENCRYPTED\n"
            "DEK-Info: AES-256-CBC," + iv.hex().upper() + "\n\n" + "\n".join(lines) +
            "\n-----END RSA PRIVATE KEY-----\n").encode()


def key_pem():
    # The smallest size that RSA-OAEP with SHA-512 can encrypt a short text with.
    key = rsa.generate_private_key(public_exponent=65537, key_size=1536)
    der = key.private_bytes(serialization.Encoding.DER, serialization.PrivateFormat.PKCS8,
                            serialization.NoEncryption())
    return legacy_encrypted_pem(der, PASSPHRASE, bytes(range(16)))


def agent_core_configs(pem):
    good = json.dumps({"EndpointID": "endpoint-1", "PrivateKey": pem.decode()}).encode()
    return {"with_key": good, "no_key": b'{"EndpointID":"endpoint-1","PrivateKey":""}',
            "wrong_type": b'{"EndpointID":7}'}


def helpdesk_keys(pem):
    return {"good": PASSPHRASE + b"\n" + pem, "wrong_passphrase": b"nope\n" + pem,
            "plain_block": b"x\n" + pem.replace(b"Proc-Type: 4,ENCRYPTED\n", b"")}


def queue_files():
    message = ui_event("message", {"ValidTo": "4102444800", "id": "m1", "text": "Restart?",
                                   "requiresReply": "true", "replyOptions2": "Yes~No"},
                       {"alice": "_READ_"})
    state = {"UserMapping": {"alice": 1767225600000},
             "MessageMap": {"1767225600000": {"Event": message, "ValidFrom": 1767225600,
                                              "ValidTo": 4102444800}},
             "FutureMessages": [{"Event": ui_event("message", {"id": "m2", "text": "Later"}),
                                 "ValidFrom": 4000000000, "ValidTo": 4102444800}]}
    return {"queue": json.dumps(state, indent=2).encode(),
            "empty": b'{"UserMapping":{},"MessageMap":{},"FutureMessages":null}',
            "truncated": json.dumps(state).encode()[:90]}


def tray_configs():
    config = {
        "IconFile": "https://example.invalid/icons/tray.ico?v=2",
        "MacIconFile": "https://example.invalid/icons/tray.png", "IconFileNotification": "note.png",
        "RebootNotificationIconFile": "http", "IconTooltip": "Help desk", "QAMode": False,
        "HiddenMode": False,
        "Menu": [
            {"Title": "Contact", "Action": "Text", "Parameters": {"Caption": "c", "Text": "t"}},
            {"Title": "Portal", "Action": "OpenUrl",
             "Parameters": {"URL": "https://example.invalid/?a=1", "UserData": "userName,endpointID"}},
            {"Title": "More", "Action": "Submenu", "Menu": [{"Title": "-", "Action": "Separator"}]},
            {"Title": "Quit", "Action": "Quit", "Parameters": None}],
        "ContactDetails": [{"Key": "Phone", "Value": "555"}], "ShowSystemInformation": True}
    return {"full": json.dumps(config, indent=1).encode(), "empty": b"{}",
            "dot_names": b'{"IconFile":"http://x/.","MacIconFile":"http://x/..?q"}'}


def ui_replies():
    message = {"Events": [ui_event("message", {"id": "m1", "text": "Restart?",
                                               "requiresReply": "true", "replyOptions2": "Yes~No"}),
                          ui_event("refreshConfig", None)],
               "EndpointID": "endpoint-1", "HelpDeskChatAuth": "auth"}
    text = json.dumps(message).encode()
    return {"zipped": b"\x00" + gzip_member(text), "plain": b"\x01" + text,
            "empty": b"\x01" + b'{"Events":null,"EndpointID":"","HelpDeskChatAuth":""}'}


def gzip_member(data):
    compressor = zlib.compressobj(6, zlib.DEFLATED, 31)
    return compressor.compress(data) + compressor.flush()


def zip_bytes(entries):
    buffer = io.BytesIO()
    with zipfile.ZipFile(buffer, "w") as archive:
        for name, data, mode, method in entries:
            info = zipfile.ZipInfo(name, date_time=(2026, 1, 1, 0, 0, 0))
            info.external_attr = mode << 16
            info.compress_type = method
            archive.writestr(info, data)
    return buffer.getvalue()


def archives():
    stored, deflated = zipfile.ZIP_STORED, zipfile.ZIP_DEFLATED
    app = [("version", b"1.0.0\n", 0o100644, stored),
           ("Contents/", b"", 0o40755, stored),
           ("Contents/MacOS/tellora-tray", b"\x7fELF" + bytes(200), 0o100755, deflated),
           ("Contents/Resources/configuration.json", b"{}", 0o100644, deflated)]
    return {
        "app": zip_bytes(app),
        "odd_app": b"\x01" + zip_bytes(app)[1:],
        "escape": zip_bytes([("../outside", b"x", 0o100644, stored),
                             ("a/../../outside", b"x", 0o100644, stored)]),
        "absolute": zip_bytes([("/tmp/tellora-fuzz-absolute", b"x", 0o100644, stored)]),
        "link": zip_bytes([("link", b"/etc", 0o120777, stored),
                           ("link/passwd", b"x", 0o100644, stored)]),
    }


def schedules():
    return {name: text.encode() for name, text in {
        "every5": "*/5 * * * *", "names": "0 9 * JAN-MAR MON-FRI", "both_days": "0 0 1,15 * 3",
        "step_from": "5/15 1-30/7 ? * FRI-SUN", "tz": "CRON_TZ=Europe/Berlin 30 2 * * *",
        "every": "@every 1h30m", "fraction": "@every 1.5h", "daily": "@midnight",
        "never": "0 0 30 2 *"}.items()}


def build_urls():
    return {name: "\n".join(parts).encode() for name, parts in {
        "user_data": ["https://example.invalid/chat?z=1&a=2", "userName,endpointID,five9",
                      "endpoint-1", "alice"],
        "no_user_data": ["https://example.invalid/", "", "e", "u"],
        "odd": ["http://[::1]:80/%zz?%", "five9, userName", "e&=", "a b+c"],
    }.items()}


def png(width, height):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data +
                struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff))
    rows = b"".join(b"\x00" + b"\x20\x40\x80\xff" * width for _ in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)) +
            chunk(b"IDAT", zlib.compress(rows)) + chunk(b"IEND", b""))


def ico(images):
    header = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    directory, data = b"", b""
    for width, height, bits, payload in images:
        directory += struct.pack("<BBBBHHII", width, height, 0, 0, 1, bits, len(payload), offset)
        offset += len(payload)
        data += payload
    return header + directory + data


def bmp_icon(size):
    info = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    pixels = b"\x10\x80\xf0\xff" * size * size
    mask = b"\x00" * (((size + 31) // 32) * 4 * size)
    return info + pixels + mask


def icons():
    return {"png": png(4, 4), "ico_png": ico([(16, 16, 32, png(16, 16))]),
            "ico_bmp": ico([(8, 8, 32, bmp_icon(8))]),
            "ico_two": ico([(8, 8, 32, bmp_icon(8)), (16, 16, 32, png(16, 16))])}


def main():
    pem = key_pem()
    corpora = {
        "agent_request_fuzz": agent_requests(), "agent_response_fuzz": agent_responses(),
        "ui_request_fuzz": ui_requests(),
        "base_ui_message_fuzz": {"full": MESSAGE, "null_start": b'{"startDate":null}',
                                 "bad_date": b'{"expirationDate":"2026-02-30T00:00:00Z"}'},
        "plugin_config_fuzz": plugin_configs(), "agent_core_config_fuzz": agent_core_configs(pem),
        "helpdesk_key_fuzz": helpdesk_keys(pem), "queue_file_fuzz": queue_files(),
        "tray_config_fuzz": tray_configs(), "ui_reply_fuzz": ui_replies(),
        "archive_fuzz": archives(), "cron_schedule_fuzz": schedules(),
        "build_url_fuzz": build_urls(), "icon_fuzz": icons(),
    }
    for harness, seeds in corpora.items():
        folder = CORPUS / harness
        shutil.rmtree(folder, ignore_errors=True)
        folder.mkdir(parents=True)
        for name, data in seeds.items():
            (folder / name).write_bytes(data)
    print(f"wrote {sum(len(s) for s in corpora.values())} seeds for {len(corpora)} harnesses")


if __name__ == "__main__":
    sys.exit(main())
