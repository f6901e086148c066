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


def integer(e, key, fail):
    value = e.get(key)
    if not isinstance(value, int) or isinstance(value, bool):
        fail("缺少 %s" % key)
    return value


def text(e, key, fail):
    value = e.get(key)
    if not isinstance(value, str):
        fail("缺少 %s" % key)
    return value


def raw(hex_text, fail, what):
    try:
        value = bytes.fromhex(hex_text)
    except ValueError:
        value = b""
    if len(value) != 32:
        fail("%s不是 32 字节" % what)
    return value


def check(folder):
    documents = {}
    for path in glob.glob(os.path.join(folder, "名单公示*.txt")):
        with open(path, "rb") as file:
            data = file.read()
        documents[sha(data).hex()] = data
    with open(os.path.join(folder, "抽奖记录.jsonl"), "rb") as file:
        lines = [line for line in file.read().split(b"\n") if line]
    if not lines:
        raise Stop(2, "抽奖记录是空的")
    # The secret, wherever the record made it public: every seed before it is recomputed with it.
    secret = None
    for line in lines:
        try:
            e = json.loads(line.decode("utf-8"))
        except ValueError:
            continue
        if isinstance(e, dict) and isinstance(e.get("secret"), str) and secret is None:
            secret = bytes.fromhex(e["secret"]) if re.fullmatch(r"[0-9a-fA-F]{64}", e["secret"]) else b""
    doc, doc_sha, prev, seed, stale, asked = None, "", "0" * 64, None, None, False
    holders, gave_up, rounds, closed = set(), set(), {}, False

    def document(sha_hex, fail):
        if sha_hex not in documents:
            raise Stop(2, "缺少指纹为 %s 的名单公示文件" % sha_hex)
        new = read_document(documents[sha_hex])
        if doc is not None and (new["mode"], new["commitment"]) != (doc["mode"], doc["commitment"]):
            fail("封存之后模式或承诺被改动")
        if new["mode"] not in ("随机", "公开种子"):
            raise Stop(2, "名单公示的模式“%s”不能由本脚本复算" % new["mode"])
        return new

    for seq, line in enumerate(lines, 1):
        def fail(why):
            raise Stop(1, "记录 %d：%s" % (seq, why))
        try:
            e = json.loads(line.decode("utf-8"))
        except ValueError:
            e = None
        if not isinstance(e, dict):
            fail("不是一条完整的记录（JSON 无法读取）")
        if e.get("seq") != seq or e.get("prev") != prev:
            fail("哈希链断开（记录被改动、删除或调换）")
        this_hash = sha(line).hex()
        prev = this_hash
        kind = e.get("type")
        if kind != "seal" and doc is None:
            fail("第一条记录应为封存（seal）")
        if kind == "seal":
            if doc is not None:
                fail("名单只能封存一次")
            doc_sha = text(e, "list_sha256", fail)
            doc = document(doc_sha, fail)
            holders.update(h[0] for h in e.get("held", []))
            gave_up.update(e.get("forfeited", []))
        elif kind == "edit":
            # 名单的新版本就是该指纹的名单公示；varnelo-verify 和 验证.html 还会逐项核对变更。
            doc_sha = text(e, "list_sha256", fail)
            doc = document(doc_sha, fail)
            for no in e.get("removed", []):
                holders.discard(no)
                gave_up.discard(no)
            holders.difference_update(e.get("released", []))
            gave_up.difference_update(e.get("restored", []))
        elif kind == "forfeit":
            no = integer(e, "no", fail)
            if no not in holders:
                fail("序号 %d 并未中奖，不能弃奖" % no)
            holders.discard(no)
            gave_up.add(no)
        elif kind == "restart":
            holders.clear()
            gave_up.clear()
        if kind in ("edit", "forfeit", "restart") and seed is not None:
            stale = this_hash
        public = doc["mode"] == "公开种子"
        if public and secret is not None and sha(b"commit v1\n" + secret).hex() != doc["commitment"]:
            fail("公开的机器秘密与名单公示中的承诺不符")
        if kind in ("seed", "reseed_skipped", "hall_asked") and not public:
            fail("名单不是以公开种子模式封存的，不应有现场数字")
        if kind == "hall_asked":
            if asked:
                print("记录 %d：上一次要求现场报数后没有输入数字，又重新要求（请核对现场是否重新亮卡）" % seq)
            asked = True
        elif kind == "seed":
            if closed:
                fail("结束并公开之后不能再取现场数字")
            hall = text(e, "hall", fail).encode("utf-8")
            if "after" in e:
                if seed is None or stale is None or e["after"] != stale:
                    fail("补抽前报数所跟的记录哈希不符")
                seed = sha(b"reseed v1\n" + seed + bytes.fromhex(stale) + hall)
            else:
                if seed is not None:
                    fail("现场数字只能取一次，此后只能在补抽前重新报数")
                if text(e, "list_sha256", fail) != doc_sha:
                    fail("现场数字所跟的名单指纹不是当时的名单")
                if not secret:
                    raise Stop(2, "记录 %d：机器承诺从未公开（没有“结束并公开”的记录），无法复算" % seq)
                seed = sha(b"seed v1\n" + bytes.fromhex(doc_sha) + secret + hall)
            stale, asked = None, False
            print("记录 %d：现场数字 %s" % (seq, e["hall"]))
        elif kind == "reseed_skipped":
            if stale is None or e.get("after") != stale:
                fail("跳过报数所跟的记录哈希不符")
            stale, asked = None, False
            print("记录 %d：此次补抽操作员可预知" % seq)
        elif kind == "close":
            if public:
                if raw(text(e, "secret", fail), fail, "机器秘密") != secret:
                    fail("公开的机器秘密前后不一")
                closed = True
        elif kind == "round":
            tier, number, k = integer(e, "tier", fail), integer(e, "round", fail), integer(e, "k", fail)
            if tier not in doc["tiers"]:
                fail("名单公示中没有第 %d 个奖项" % tier)
            rounds[tier] = rounds.get(tier, 0) + 1
            if number != rounds[tier]:
                fail("轮次应为 %d" % rounds[tier])
            title, scope = doc["tiers"][tier]
            once = doc["rule"] == "每人最多中奖一次"
            pool = sorted(no for no, (name, groups) in doc["people"].items()
                          if no not in gave_up and not (once and no in holders)
                          and eligible(groups, scope, doc["excluded"]))
            if len(pool) != integer(e, "pool_size", fail):
                fail("参与人数应为 %d，记录为 %d" % (len(pool), e["pool_size"]))
            if sha("".join("%d\n" % no for no in pool).encode()).hex() != text(e, "pool_sha256", fail):
                fail("参与名单的哈希不符")
            key = raw(text(e, "key", fail), fail, "密钥")
            if public:
                if closed or seed is None or stale is not None:
                    fail("这一轮之前没有有效的现场数字")
                if not 0 <= tier < 1 << 32 or not 0 <= number < 1 << 32:
                    fail("奖项序号或轮次超出范围")
                if key != sha(b"round v1\n" + seed + tier.to_bytes(4, "big") + number.to_bytes(4, "big")):
                    fail("密钥不是由种子算出的")
            winners = e.get("winners")
            if not isinstance(winners, list) or len(winners) != k:
                fail("k 与中奖人数不符")
            chosen = select(pool, key, k)
            recorded = [w[0] if isinstance(w, list) and w else None for w in winners]
            if chosen != recorded:
                fail("中奖者应为 %s，记录为 %s" % (chosen, recorded))
            holders.update(chosen)
            print("记录 %d：%s 第 %d 轮 中奖序号 %s" % (seq, title, number, " ".join(map(str, chosen))))
        elif kind not in ("seal", "edit", "forfeit", "restart", "roll"):
            raise Stop(2, "记录 %d：不认识的记录类型“%s”" % (seq, kind))
    if doc["mode"] == "公开种子" and not secret:
        raise Stop(2, "机器承诺从未公开（没有“结束并公开”的记录）")
    print("记录头哈希：" + prev)


def main():
    folder = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.abspath(__file__))
    try:
        check(folder)
    except Stop as stop:
        print(("结论：不一致。" if stop.code == 1 else "结论：无法复算。") + stop.why)
        return stop.code
    except (OSError, ValueError, KeyError, TypeError, IndexError, AttributeError, OverflowError) as error:
        print("结论：无法复算。" + repr(error))
        return 2
    print("结论：全部一致")
    return 0


if __name__ == "__main__":
    sys.exit(main())
