#include "world/TradeDeal.h"

#include "core/FieldDescriptor.h"
#include "core/Keywords.h"
#include "core/Parser.h"

namespace {

// Reads the numbers of a list after its opening brace, up to and including
// the closing brace, handing the k-th number to store(k, token) while k is a
// good. A token that is neither a number, a comma nor the closing brace is
// reported and the rest of the list passed over. 0, or -1 at the end of the
// file.
template <class Store> int ReadGoodsList(CParser& parser, Store store) {
    int next = 0;
    for (;;) {
        if (parser.PeekToken().kind == TOKEN_END) return -1;
        parser.NextToken();
        const CToken& token = parser.GetToken();
        switch (token.kind) {
        case TOKEN_CLOSE_BRACE:
            return 0;
        case TOKEN_COMMA:
            break;
        case TOKEN_NUMBER:
            if (next < CTradeDeal::kGoods) store(next, token);
            ++next;
            break;
        case TOKEN_OPEN_BRACE:
            parser.Error("Bad value in tradedeal");
            if (parser.SkipBlock() < 0) return -1; // the nested block
            return parser.SkipBlock();
        default:
            parser.Error("Bad value in tradedeal");
            return parser.SkipBlock();
        }
    }
}

} // namespace

CTradeDeal::CTradeDeal() {
    Reset();
}

void CTradeDeal::Reset() {
    for (int g = 0; g < kGoods; ++g) {
        sell[g] = true;
        demand[g] = 0.0f;
        amount[g] = kDefaultAmount;
        price[g] = 0.0f;
    }
}

CFieldDescriptor* CTradeDeal::Write() const {
    auto* block = new CBlockField;
    auto* amounts = new CBlockField;
    auto* flags = new CBlockField;
    for (int g = 0; g < kGoods; ++g) {
        amounts->AddChild(new CFloatField(amount[g]));
        flags->AddChild(new CIntField(sell[g] ? 1 : 0));
    }
    block->AddPair(KW_amount, amounts);
    block->AddPair(KW_sell, flags);
    return block;
}

int CTradeDeal::Read(CParser& parser) {
    return parser.ReadBlock([&]() -> int {
        const int key = parser.Lhs().kind;
        float* floats = key == KW_price    ? price
                        : key == KW_demand ? demand
                        : key == KW_amount ? amount
                                           : nullptr;
        int r = 0;
        if (floats && parser.RhsIsBlock()) {
            r = ReadGoodsList(parser,
                              [floats](int g, const CToken& t) { floats[g] = t.GetFloat(); });
        } else if (key == KW_sell && parser.RhsIsBlock()) {
            r = ReadGoodsList(parser, [this](int g, const CToken& t) { sell[g] = t.GetInt() > 0; });
        } else {
            // A block under a key of its own is passed over whole.
            r = parser.Reject("Unknown type in tradedeal", 0);
        }
        return r < 0 ? -1 : 0;
    });
}
