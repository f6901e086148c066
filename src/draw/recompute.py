#!/usr/bin/env python3
# 复算.py：从导出的 名单公示*.txt 和 抽奖记录.jsonl 重新算出每一轮的中奖者，只用 Python 3 自带的库。
# 用法：python3 复算.py [导出的文件夹]　　结果全部一致时退出码为 0，不一致为 1，无法复算为 2。
#
# 方法（与打印的抽奖记录中的说明相同）：
#   参与名单：名单公示的“参与”行（序号、姓名、组别），按奖项的参与范围、不参与任何奖项的组别、
#            重复中奖规则、此前的中奖和弃奖筛选，序号从小到大。
#   公开种子模式：承诺 = SHA-256("commit v1\n" ‖ 机器秘密)；
#            种子 = SHA-256("seed v1\n" ‖ 名单指纹 32 字节 ‖ 机器秘密 ‖ 现场数字的 UTF-8 字节)；
#            补抽前重新报数：种子 = SHA-256("reseed v1\n" ‖ 种子 ‖ 那条弃奖或变更记录的哈希 32 字节 ‖ 新数字)；
#            每一轮的密钥 = SHA-256("round v1\n" ‖ 种子 ‖ 奖项序号 4 字节大端 ‖ 该奖项的轮次 4 字节大端)。
#   随机模式：密钥就是记录中的 key。
#   中奖者 = select(参与名单, 密钥, k)：第 b 块随机数是 SHA-256(密钥 ‖ b 的 8 字节大端)，每块读成 4 个
#            64 位大端整数；取小于 r 的数时，跳过不小于 2^64 − (2^64 mod r) 的数，再对 r 取余；
#            i = 0…k−1：j = i + (小于 m − i 的数)，交换第 i 和第 j 个位置，第 i 个位置上的人中奖。
import glob
import hashlib
import json
import os
import re
import sys


class Stop(Exception):
    def __init__(self, code, why):
        super().__init__(why)
        self.code, self.why = code, why


def sha(data):
    return hashlib.sha256(data).digest()


def select(pool, key, k):
    def words():
        block = 0
        while True:
            digest = sha(key + block.to_bytes(8, "big"))
            block += 1
            for i in range(4):
                yield int.from_bytes(digest[8 * i:8 * i + 8], "big")
    stream, moved, chosen = words(), {}, []
    for i in range(min(k, len(pool))):
        r = len(pool) - i
        excess = (1 << 64) % r
        word = next(stream)
        while excess and word >= (1 << 64) - excess:
            word = next(stream)
        j = i + word % r
        at_i, at_j = moved.get(i, i), moved.get(j, j)
        moved[j], moved[i] = at_i, at_j
        chosen.append(pool[at_j])
    return chosen


def field(text):
    return re.sub(r"\\u([0-9A-Fa-f]{4})", lambda m: chr(int(m.group(1), 16)), text)


def groups_of(text):
    out = []
    for part in text.replace("；", ";").split(";"):
        part = part.strip()
        if part and part not in out:
            out.append(part)
    return out


def scope_of(text):
    text = text.strip()
    for tag, kind in (("仅", "only"), ("除", "except")):
        if text.startswith(tag + ":") or text.startswith(tag + "："):
            groups = groups_of(text[2:])
            return (kind, groups) if groups else ("all", [])
    return ("all", [])


def eligible(groups, scope, excluded):
    if any(g in groups for g in excluded):
        return False
    kind, wanted = scope
    if kind == "all":
        return True
    inside = any(g in groups for g in wanted)
    return inside if kind == "only" else not inside


def read_document(data):
    doc = {"rule": "", "mode": "", "commitment": "", "excluded": [], "tiers": {}, "people": {}}
    lines = data.decode("utf-8").split("\n")
    if lines[0] != "VARNELO-DRAW 1":
        raise Stop(2, "不是 VARNELO-DRAW 1 格式的名单公示")
    for line in lines[1:]:
        f = line.split("\t")
        if f[0] == "规则" and len(f) >= 2:
            doc["rule"] = f[1]
        elif f[0] == "模式" and len(f) >= 2:
            doc["mode"] = f[1]
        elif f[0] == "承诺" and len(f) >= 2:
            doc["commitment"] = f[1]
        elif f[0] == "不参与" and len(f) >= 2:
            doc["excluded"] = groups_of(field(f[1]))
        elif f[0] == "奖项" and len(f) >= 6:
            doc["tiers"][int(f[1])] = (field(f[2]), scope_of(field(f[6]) if len(f) >= 7 else "全部"))
        elif f[0] == "参与" and len(f) >= 3:
            doc["people"][int(f[1])] = (field(f[2]), groups_of(field(f[3]) if len(f) >= 4 else ""))
    return doc


def check(folder):
    documents = {}
    for path in glob.glob(os.path.join(folder, "名单公示*.txt")):
        with open(path, "rb") as file:
            data = file.read()
        documents[sha(data).hex()] = data
    with open(os.path.join(folder, "抽奖记录.jsonl"), "rb") as file:
        lines = file.read().split(b"\n")
    lines = [line for line in lines if line]
    entries = [json.loads(line) for line in lines]
    secret = next((bytes.fromhex(e["secret"]) for e in entries if "secret" in e), None)
    doc, prev, seed, stale = None, "0" * 64, None, None
    holders, gave_up, rounds, closed = set(), set(), {}, False

    def document(sha_hex):
        if sha_hex not in documents:
            raise Stop(2, "缺少指纹为 %s 的名单公示文件" % sha_hex)
        return read_document(documents[sha_hex])

    for seq, (line, e) in enumerate(zip(lines, entries), 1):
        def fail(why):
            raise Stop(1, "记录 %d：%s" % (seq, why))
        if e.get("seq") != seq or e.get("prev") != prev:
            fail("哈希链断开（记录被改动、删除或调换）")
        this_hash = sha(line).hex()
        prev = this_hash
        kind = e.get("type")
        if kind == "seal":
            doc = document(e["list_sha256"])
            holders.update(h[0] for h in e.get("held", []))
            gave_up.update(e.get("forfeited", []))
        elif kind == "edit":
            # 名单的新版本就是该指纹的名单公示；varnelo-verify 和 验证.html 还会逐项核对变更。
            doc = document(e["list_sha256"])
            for no in e.get("removed", []):
                holders.discard(no)
                gave_up.discard(no)
            holders.difference_update(e.get("released", []))
            gave_up.difference_update(e.get("restored", []))
        elif kind == "forfeit":
            holders.discard(e["no"])
            gave_up.add(e["no"])
        elif kind == "restart":
            holders.clear()
            gave_up.clear()
        if kind in ("edit", "forfeit", "restart") and seed is not None:
            stale = this_hash
        public = doc is not None and doc["mode"] == "公开种子"
        if public and secret is None and kind in ("seed", "round"):
            raise Stop(2, "记录 %d：机器秘密没有公开（没有“结束并公开”），无法复算" % seq)
        if public and secret is not None and sha(b"commit v1\n" + secret).hex() != doc["commitment"]:
            fail("公开的机器秘密与名单公示中的承诺不符")
        if kind == "seed":
            hall = e["hall"].encode("utf-8")
            if "after" in e:
                if e["after"] != stale:
                    fail("补抽前报数所跟的记录哈希不符")
                seed = sha(b"reseed v1\n" + seed + bytes.fromhex(e["after"]) + hall)
            else:
                if seed is not None:
                    fail("现场数字只能取一次，此后只能补抽前重新报数")
                seed = sha(b"seed v1\n" + bytes.fromhex(e["list_sha256"]) + secret + hall)
            stale = None
            print("记录 %d：现场数字 %s" % (seq, e["hall"]))
        elif kind == "reseed_skipped":
            if e.get("after") != stale:
                fail("跳过报数所跟的记录哈希不符")
            stale = None
            print("记录 %d：此次补抽操作员可预知" % seq)
        elif kind == "close":
            closed = True
        elif kind == "round":
            tier, number = e["tier"], e["round"]
            rounds[tier] = rounds.get(tier, 0) + 1
            if number != rounds[tier]:
                fail("轮次应为 %d" % rounds[tier])
            title, scope = doc["tiers"][tier]
            once = doc["rule"] == "每人最多中奖一次"
            pool = sorted(no for no, (name, groups) in doc["people"].items()
                          if no not in gave_up and not (once and no in holders)
                          and eligible(groups, scope, doc["excluded"]))
            if len(pool) != e["pool_size"]:
                fail("参与人数应为 %d，记录为 %d" % (len(pool), e["pool_size"]))
            if sha("".join("%d\n" % no for no in pool).encode()).hex() != e["pool_sha256"]:
                fail("参与名单的哈希不符")
            if public:
                if closed or seed is None or stale is not None:
                    fail("这一轮之前没有有效的现场数字")
                key = sha(b"round v1\n" + seed + tier.to_bytes(4, "big") + number.to_bytes(4, "big"))
                if key.hex() != e["key"]:
                    fail("密钥不是由种子算出的")
            else:
                key = bytes.fromhex(e["key"])
            chosen = select(pool, key, e["k"])
            recorded = [w[0] for w in e["winners"]]
            if chosen != recorded:
                fail("中奖者应为 %s，记录为 %s" % (chosen, recorded))
            holders.update(chosen)
            print("记录 %d：%s 第 %d 轮 中奖序号 %s" % (seq, title, number, " ".join(map(str, chosen))))
    if doc is not None and doc["mode"] == "公开种子" and secret is None:
        raise Stop(2, "机器承诺从未公开（没有“结束并公开”的记录）")
    print("记录头哈希：" + prev)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    try:
        check(folder)
    except Stop as stop:
        print(("结论：不一致。" if stop.code == 1 else "结论：无法复算。") + stop.why)
        return stop.code
    except (OSError, ValueError, KeyError, TypeError, IndexError) as error:
        print("结论：无法复算。" + repr(error))
        return 2
    print("结论：全部一致")
    return 0


if __name__ == "__main__":
    sys.exit(main())
