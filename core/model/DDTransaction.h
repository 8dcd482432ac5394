#pragma once
// CDDTransaction: one request/reply exchange of a command: its number within
// the command, the data items of the request and of the reply, and its
// response codes. The number comes from the constructor or from reading.
//
// Binary form after the frame head: int32 number, the request and the reply
// (frame or 4355 each), then the response codes (frame or 4180).
#include "core/model/DDDataItemList.h"
#include "core/model/DDResponseCodeSpecifier.h"
#include "core/values/DDPersistent.h"
#include "core/values/StrPP.h"

#include <cstdint>
#include <iosfwd>
#include <memory>

class CDDTransaction : public CDDPersistent {
public:
    static constexpr enumSignatureClassType ClassType = enumDDTransactionSign;

    // The object self-test (core/selftest): builds a fixed instance, copies,
    // compares, serialises and reads it back, reporting each step on `stream`.
    // True, or the exception of the step that failed.
    static bool TestObject(std::ostream& stream);

    // Number -1 (or the given one), empty request and reply lists and empty
    // response codes.
    CDDTransaction();
    explicit CDDTransaction(std::int32_t number);
    CDDTransaction(const CDDTransaction& other);
    CDDTransaction& operator=(const CDDTransaction& other);
    ~CDDTransaction() override;

    // Equal numbers, then requests, replies and response codes (each both
    // absent, or both present and equal).
    bool operator==(const CDDTransaction& other) const;
    // By the numbers (signed).
    bool operator<(const CDDTransaction& other) const { return m_number < other.m_number; }

    std::int32_t getTNo() const { return m_number; }

    CDDDataItemList* getRequest() { return m_request.get(); }
    const CDDDataItemList* getcRequest() const { return m_request.get(); }
    void putRequest(const CDDDataItemList& request);
    void setRequest(std::unique_ptr<CDDDataItemList> request);
    CDDDataItemList* getReply() { return m_reply.get(); }
    const CDDDataItemList* getcReply() const { return m_reply.get(); }
    void putReply(const CDDDataItemList& reply);
    void setReply(std::unique_ptr<CDDDataItemList> reply);
    CDDResponseCodeSpecifier* getResponseCodes() { return m_responseCodes.get(); }
    const CDDResponseCodeSpecifier* getcResponseCodes() const { return m_responseCodes.get(); }
    void putResponseCodes(const CDDResponseCodeSpecifier& responseCodes);
    void setResponseCodes(std::unique_ptr<CDDResponseCodeSpecifier> responseCodes);

    // Below level 1 empty; else "TRANSACTION{TNo:<n>", from level 2 on
    // ", Request:", ", Reply:" and ", ResponseCodes:" with the present
    // members at level - 1, then "}".
    CStrPP ToString(int level) const override;
    void FromString(const CStrPP& text) override;
    // <TRANSACTION INTNUMBER = "<n>"><REQUEST>, the request's XML when it
    // holds items, </REQUEST><REPLY>, the reply's likewise, </REPLY>, the
    // response codes' XML (when present), </TRANSACTION>.
    void ToXML(std::ostream& stream) const override;

    enumSignatureClassType getClassType() const override { return ClassType; }
    int getClassVersion() const override { return 1; }

protected:
    void Write(std::ostream& stream) const override;
    // Reads every field before taking any over.
    void Read(std::istream& stream) override;

private:
    std::int32_t m_number = -1;
    std::unique_ptr<CDDDataItemList> m_request;
    std::unique_ptr<CDDDataItemList> m_reply;
    std::unique_ptr<CDDResponseCodeSpecifier> m_responseCodes;
};

// Key functor of the transaction set: the transaction number.
struct CDDTransaction_makeKey {
    std::int32_t operator()(const CDDTransaction& transaction) const { return make_key(transaction); }
    static std::int32_t make_key(const CDDTransaction& transaction) { return transaction.getTNo(); }
};
