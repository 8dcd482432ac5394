/*
 * Appends SDispMember entries for a control class T to a caller's member vector, one builder call
 * per property or method, and each call returns the builder so calls chain. Each property kind
 * reads the VARIANT field named by its declared dispatch type and converts it to the C++
 * accessor's type, or converts the getter's result back. Indexed properties choose bool, Long or
 * string handling from their value type through TypeOf, ToVariant and FromVariant. Setters go
 * through Call, so a void setter and an HRESULT setter both fit.
 */
#pragma once
// The dispatch members of a control's plain properties (a get and a put
// over the control's C++ accessors) and its methods, so that a control's
// DispatchTable lists one line per property. A put whose setter answers an
// HRESULT fails with it.
#include "platform/com/DispatchTable.h"
#include "platform/ui/host/ControlInterfaces.h"

#include <string>
#include <type_traits>
#include <vector>

namespace plat {

// Members are only ever appended. A get and a put for one name therefore become two entries
// sharing the same dispid.
template <typename T>
class CDispatchProperties {
public:
    explicit CDispatchProperties(std::vector<SDispMember>& members) : m_members(members) { }

    template <typename Put>
    CDispatchProperties& Long(const char16_t* name, DISPID id, LONG (T::*get)() const, Put put)
    {
        // The getter's LONG goes out as an INT in VT_I4, and the put reads lVal, the field of the
        // declared VT_I4 type.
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
                // A null BSTR becomes an empty u16string, so the setter never receives a null
                // pointer.
                return Call(self, put, std::u16string(value.bstrVal ? value.bstrVal : u""));
            });
        return *this;
    }

    // A colour (an OLE_COLOR, a Long in the dispatch interface).
    template <typename Put>
    CDispatchProperties& Color(const char16_t* name, DISPID id, OLE_COLOR (T::*get)() const, Put put)
    {
        // The DWORD is cast to INT, so a colour with its top bit set goes out negative. For
        // example, 0x80000000 leaves as a negative Long and returns unchanged through the put's
        // unsigned cast.
        Add(name, id, VT_I4, [get](T& self) { return CVariant(static_cast<INT>((self.*get)())); },
            [put](T& self, VARIANT& value) { return Call(self, put, static_cast<OLE_COLOR>(value.lVal)); });
        return *this;
    }
    // A Single in the dispatch interface.
    template <typename Put>
    CDispatchProperties& Single(const char16_t* name, DISPID id, double (T::*get)() const, Put put)
    {
        // The value is kept as double in C++ but carried as VT_R4, so a get rounds it to float
        // precision: 0.1 comes back as roughly 0.100000001.
        Add(name, id, VT_R4, [get](T& self) { return CVariant(static_cast<FLOAT>((self.*get)())); },
            [put](T& self, VARIANT& value) { return Call(self, put, static_cast<double>(value.fltVal)); });
        return *this;
    }
    // An indexed property Name(Index): `get` answers the value at the index
    // (or its error), `put` (null: read only) sets it.
    template <typename Value>
    CDispatchProperties& Indexed(const char16_t* name, DISPID id, HRESULT (T::*get)(LONG, Value*) const,
                                 HRESULT (T::*put)(LONG, Value) = nullptr)
    {
        // Chosen at compile time: bool gives VT_BOOL, LONG gives VT_I4, and any other Value type
        // takes the string branch and VT_BSTR.
        constexpr VARTYPE type = TypeOf<Value>();
        m_members.push_back({.name = name,
                             .dispid = id,
                             .kind = EDispKind::PropertyGet,
                             .params = {{u"Index", VT_I4}},
                             .resultType = type,
                             .invoke = Thunk<T>([get](T& self, CDispArgs& args, VARIANT* result) {
                                 // Value-initialised before the getter fills it. On failure the
                                 // getter's HRESULT is returned and result is left untouched.
                                 Value value{};
                                 if (const HRESULT hr = (self.*get)(args[0].lVal, &value); FAILED(hr))
                                     return hr;
                                 ToVariant(value).Detach(result);
                                 return S_OK;
                             })});
        // With put null only the get entry is added, so assigning the property through dispatch
        // finds no put member.
        if (put)
            m_members.push_back({.name = name,
                                 .dispid = id,
                                 .kind = EDispKind::PropertyPut,
                                 .params = {{u"Index", VT_I4}, {u"value", type}},
                                 .invoke = Thunk<T>([put](T& self, CDispArgs& args, VARIANT*) {
                                     return (self.*put)(args[0].lVal, FromVariant<Value>(args[1]));
                                 })});
        return *this;
    }
    // A read-only Long.
    CDispatchProperties& LongGet(const char16_t* name, DISPID id, LONG (T::*get)() const)
    {
        m_members.push_back({.name = name,
                             .dispid = id,
                             .kind = EDispKind::PropertyGet,
                             .resultType = VT_I4,
                             .invoke = Thunk<T>([get](T& self, CDispArgs&, VARIANT* result) {
                                 CVariant(static_cast<INT>((self.*get)())).Detach(result);
                                 return S_OK;
                             })});
        return *this;
    }
    // A method of no arguments and no result.
    CDispatchProperties& Method(const char16_t* name, DISPID id, void (T::*method)())
    {
        // The method answers nothing of its own, so every call reports S_OK.
        m_members.push_back({.name = name, .dispid = id, .invoke = Thunk<T>([method](T& self, CDispArgs&, VARIANT*) {
                                                             (self.*method)();
                                                             return S_OK;
                                                         })});
        return *this;
    }

private:
    template <typename Value>
    static constexpr VARTYPE TypeOf()
    {
        if constexpr (std::is_same_v<Value, bool>)
            return VT_BOOL;
        else if constexpr (std::is_same_v<Value, LONG>)
            return VT_I4;
        else
            return VT_BSTR;
    }
    static CVariant ToVariant(bool value) { return CVariant(value); }
    static CVariant ToVariant(LONG value) { return CVariant(static_cast<INT>(value)); }
    static CVariant ToVariant(const std::u16string& value) { return CVariant(std::u16string_view(value)); }
    template <typename Value>
    static Value FromVariant(VARIANT& value)
    {
        if constexpr (std::is_same_v<Value, bool>)
            return value.boolVal != VARIANT_FALSE;
        else if constexpr (std::is_same_v<Value, LONG>)
            return static_cast<LONG>(value.lVal);
        else
            return std::u16string(value.bstrVal ? value.bstrVal : u"");
    }

    template <typename Put, typename Value>
    static HRESULT Call(T& self, Put put, Value&& value)
    {
        // The branch is picked from the setter's return type. A void setter is called and S_OK
        // reported; any other setter's HRESULT is passed straight back.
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
        // Adds a PropertyGet whose result type is `type`, and a PropertyPut taking one argument of
        // that type. The getter's CVariant is detached into result, which hands ownership of its
        // contents to the caller.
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

    // A reference to the caller's vector, so the vector must outlive the builder.
    std::vector<SDispMember>& m_members;
};

} // namespace plat
