// A country's market record: for every good whether the country sells its
// surplus, the reserve it keeps (and buys up to when it does not sell), and
// the demand and price it last named. Every country owns one; the world
// market keeps 298 more for its own bookkeeping.
#pragma once

class CCountry;
class CFieldDescriptor;
class CParser;

class CTradeDeal {
public:
    static constexpr int kGoods = 49;
    static constexpr float kDefaultAmount = 1000.0f;

    CTradeDeal();
    virtual ~CTradeDeal() = default;
    CTradeDeal(const CTradeDeal&) = default;
    CTradeDeal& operator=(const CTradeDeal&) = default;

    // The `tradedeal` block: `amount` with the 49 reserves, then `sell` with
    // 49 flags written as 1 or 0. The caller owns the result.
    virtual CFieldDescriptor* Write() const;
    // Reads the block after its opening brace, up to and including the
    // closing brace. `price`, `demand` and `amount` take lists of up to 49
    // numbers and `sell` a list of up to 49 integers (above 0 means sell),
    // each filling the goods from 0 upward; commas are passed over and values
    // beyond the 49th are dropped. Any other key is reported as "Unknown type
    // in tradedeal" and reading goes on. A statement without its "=" ends the
    // read with 0; -1 when the file ends inside the block.
    virtual int Read(CParser& parser);

    // Back to the defaults (the owner is kept).
    void Reset();

    bool sell[kGoods];
    float demand[kGoods];
    float amount[kGoods];
    float price[kGoods];
    CCountry* owner = nullptr;
};
