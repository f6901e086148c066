#!/usr/bin/env python3
# Writes the public-seed mode's golden vector: ten names, the secret 32 bytes of 0x01, the hall's numbers
# "3.17.42./8./123456./", tier 1 round 1, k = 3. Written apart from the program (its own shuffle on a copied
# list, its own lines), so that the program, the page and 复算.py are each checked against it.
import hashlib
import json

H = lambda b: hashlib.sha256(b).digest()
secret = bytes([1]) * 32
hall = "3.17.42./8./123456./"
names = ["陈静", "李娜", "王伟", "张伟", "刘洋", "杨帆", "赵磊", "黄敏", "周杰", "吴芳"]
names.sort(key=lambda n: n.encode("utf-8"))
commitment = H(b"commit v1\n" + secret).hex()
document = "VARNELO-DRAW 1\n活动\t年会\n规则\t每人最多中奖一次\n模式\t公开种子\n承诺\t" + commitment + "\n不参与\t\n"
document += "奖项\t1\t一等奖\t笔记本电脑\t3\t3\t全部\n"
document += "".join("参与\t%d\t%s\t\n" % (i + 1, n) for i, n in enumerate(names))
document = document.encode("utf-8")
fingerprint = H(document)
seed = H(b"seed v1\n" + fingerprint + secret + hall.encode("utf-8"))
key = H(b"round v1\n" + seed + (1).to_bytes(4, "big") + (1).to_bytes(4, "big"))


def below(stream, r):
    while True:
        w = next(stream)
        if w < (2 ** 64) - (2 ** 64) % r:
            return w % r


def stream_of(k):
    b = 0
    while True:
        d = H(k + b.to_bytes(8, "big"))
        b += 1
        for i in range(0, 32, 8):
            yield int.from_bytes(d[i:i + 8], "big")


pool = list(range(1, 11))
s = stream_of(key)
for i in range(3):
    j = i + below(s, 10 - i)
    pool[i], pool[j] = pool[j], pool[i]
winners = pool[:3]

lines, prev = [], "0" * 64
time = "2026-12-14T20:00:00+08:00"
for fields in (
        {"type": "seal", "time": time, "list_sha256": fingerprint.hex(), "participants": 10, "tiers": 1,
         "mode": "公开种子", "commitment": commitment, "program": "golden"},
        {"type": "seed", "time": time, "list_sha256": fingerprint.hex(), "hall": hall, "by": ["公证员", "工会代表", "来宾"]},
        {"type": "roll", "time": time, "tier": 1, "tier_title": "一等奖", "round": 1},
        {"type": "round", "time": time, "tier": 1, "tier_title": "一等奖", "round": 1, "pool_size": 10,
         "pool_sha256": H("".join("%d\n" % n for n in range(1, 11)).encode()).hex(), "k": 3, "key": key.hex(),
         "winners": [[n, names[n - 1]] for n in winners]},
        {"type": "close", "time": time, "secret": secret.hex()}):
    entry = {"seq": len(lines) + 1, "prev": prev}
    entry.update(fields)
    line = json.dumps(entry, ensure_ascii=False, separators=(",", ":")).encode("utf-8")
    prev = H(line).hex()
    lines.append(line)
open("名单公示.txt", "wb").write(document)
open("抽奖记录.jsonl", "wb").write(b"\n".join(lines) + b"\n")
print("fingerprint", fingerprint.hex())
print("seed", seed.hex())
print("key", key.hex())
print("winners", winners)
