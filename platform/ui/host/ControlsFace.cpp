/*
 * Builds the Controls object's dispatch table once and maps Item, Count, Add and Remove onto the
 * held CControlCollection. Item resolves its index through Selected, and a miss raises a runtime
 * error with source Controls. Add checks its optional Container argument before asking the
 * collection to make anything. Both Item and Add hand back the child's extender as an object.
 */
#include "platform/ui/host/ControlsFace.h"

#include "platform/ui/host/Extender.h"
#include "platform/ui/host/FaceMembers.h"
#include "platform/ui/host/RuntimeErrors.h"

namespace plat {

namespace {

constexpr IID kControlsIid = MakeGuid("3D2B7C11-95E4-4F0A-8C6B-2E7F1A4D9B53");
constexpr char16_t kSource[] = u"Controls";

// The child a name or a position from 0 selects; 9 (with the error information) when none.
HRESULT Selected(const CControlCollection& controls, const VARIANT& index, CExtender** child)
{
    CVariant position;
    // A string is always treated as a name, even "2". Only non-string values are converted to a
    // Long, so 2.0 selects position 2, while -1 or an unconvertible value falls to the error.
    if (index.vt == VT_BSTR)
        *child = controls.Item(std::u16string_view(face::TextOf(index)));
    else if (SUCCEEDED(VariantChangeType(&position, &index, 0, VT_I4)) && position.lVal >= 0)
        *child = controls.Item(static_cast<std::size_t>(position.lVal));
    else
        *child = nullptr;
    // A failed name lookup, a failed conversion and a position past the end all reach this point
    // with *child null.
    return *child ? S_OK : CRuntimeErrors::Raise(kVbSubscriptOutOfRange, kSource);
}

} // namespace

const CDispatchTable& CControlsFace::DispatchTable()
{
    // The table is a function-local static built by an immediately run lambda, so it is made on
    // the first call and shared by every Controls object.
    static const CDispatchTable table = [] {
        std::vector<SDispMember> members;
        members.push_back(face::ItemGet<CControlsFace>(VT_VARIANT, [](CControlsFace& self, VARIANT& index,
                                                                        VARIANT* result) {
            CExtender* child = nullptr;
            if (const HRESULT hr = Selected(self.Controls(), index, &child); FAILED(hr))
                return hr;
            return face::AnswerObject(child, result);
        }));
        members.push_back(face::IntGet<CControlsFace>(
            u"Count", kCount, [](CControlsFace& self) { return static_cast<int>(self.Controls().Count()); }));
        members.push_back({.name = u"Add",
                           .dispid = kAdd,
                           .params = {{u"ProgID", VT_BSTR}, {u"Name", VT_BSTR}, {u"Container", VT_VARIANT, false, true}},
                           .resultType = VT_DISPATCH,
                           .invoke = Thunk<CControlsFace>([](CControlsFace& self, CDispArgs& args, VARIANT* result) {
                               // Container stays null when the argument is missing or Empty. An
                               // object is passed on uncounted. Any other type raises a type
                               // mismatch before the collection is asked to make anything.
                               IUnknown* container = nullptr;
                               if (!args.IsMissing(2) && args[2].vt == VT_DISPATCH)
                                   container = args[2].pdispVal;
                               else if (!args.IsMissing(2) && args[2].vt != VT_EMPTY)
                                   return CRuntimeErrors::Raise(kVbTypeMismatch, kSource);
                               CExtender* added = nullptr;
                               if (const HRESULT hr = self.Controls().Add(face::TextOf(args[0]), face::TextOf(args[1]),
                                                                         container, &added);
                                   FAILED(hr))
                                   return hr;
                               return face::AnswerObject(added, result);
                           })});
        members.push_back({.name = u"Remove",
                           .dispid = kRemove,
                           .params = {{u"Name", VT_BSTR}},
                           .invoke = Thunk<CControlsFace>([](CControlsFace& self, CDispArgs& args, VARIANT*) {
                               return self.Controls().Remove(face::TextOf(args[0]));
                           })});
        return CDispatchTable(kControlsIid, u"Controls", std::move(members));
    }();
    return table;
}

} // namespace plat
