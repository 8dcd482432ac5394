#pragma once
// The dispatch members of a control's plain properties (a get and a put
// over the control's C++ accessors) and its methods, so that a control's
// DispatchTable lists one line per property. A put whose setter answers an
// HRESULT fails with it.
#include "platform/com/DispatchTable.h"

#include <string>
#include <type_traits>
#include <vector>

namespace plat {

template <typename T>
class CDispatchProperties {
public:
    explicit CDispatchProperties(std::vector<SDispMember>& members) : m_members(members) { }

    template <typename Put>
    CDispatchProperties& Long(const char16_t* name, DISPID id, LONG (T::*get)() const, Put put)
    {
        Add(name, id, VT_I4, [get](T& self) { return CVariant(static_cast<INT>((self.*get)())); },
            [put](T& self, VARIANT& value) { return Call(self, put, static_cast<LONG>(value.lVal)); });
        return *this;
    }
    template <typename Put>
    CDispatchProperties& Bool(const char16_t* name, DISPID id, bool (T::*get)() const, Put put)
    {
        Add(name, id, VT_BOOL, [get](T& self) { return CVariant((self.*get)()); },
            [put](T& self, VARIANT& value) { return Call(self, put, value.boolVal != VARIANT_FALSE); });
        return *this;
    }
    template <typename Put>
    CDispatchProperties& Text(const char16_t* name, DISPID id, std::u16string (T::*get)() const, Put put)
    {
        Add(name, id, VT_BSTR, [get](T& self) { return CVariant(std::u16string_view((self.*get)())); },
            [put](T& self, VARIANT& value) {
                return Call(self, put, std::u16string(value.bstrVal ? value.bstrVal : u""));
            });
        return *this;
    }

private:
    template <typename Put, typename Value>
    static HRESULT Call(T& self, Put put, Value&& value)
    {
        if constexpr (std::is_same_v<decltype((self.*put)(std::forward<Value>(value))), void>) {
            (self.*put)(std::forward<Value>(value));
            return S_OK;
        } else {
            return (self.*put)(std::forward<Value>(value));
        }
    }

    template <typename Get, typename Put>
    void Add(const char16_t* name, DISPID id, VARTYPE type, Get get, Put put)
    {
        m_members.push_back({.name = name,
                             .dispid = id,
                             .kind = EDispKind::PropertyGet,
                             .resultType = type,
                             .invoke = Thunk<T>([get](T& self, CDispArgs&, VARIANT* result) {
                                 get(self).Detach(result);
                                 return S_OK;
                             })});
        m_members.push_back({.name = name,
                             .dispid = id,
                             .kind = EDispKind::PropertyPut,
                             .params = {{u"value", type}},
                             .invoke = Thunk<T>([put](T& self, CDispArgs& args, VARIANT*) { return put(self, args[0]); })});
    }

    std::vector<SDispMember>& m_members;
};

} // namespace plat
