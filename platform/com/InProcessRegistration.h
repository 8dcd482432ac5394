#pragma once
// A library's class list registered in-process (the code linked into the
// test, scene or bench that holds this object, not the server module) for
// as long as the object lives, so that the classes are created by ProgID
// and class id as the other deliverables create them. A library that
// serves its list from a module names a registration of its own after it:
//
//   class CPlotwidgetsRegistration : public plat::CInProcessRegistration {
//   public:
//       CPlotwidgetsRegistration() : CInProcessRegistration(PlotwidgetsClassEntries()) {}
//   };
#include "platform/com/ClassEntry.h"
#include "platform/com/WinTypes.h"

#include <vector>

namespace plat {

class CInProcessRegistration {
public:
    explicit CInProcessRegistration(const std::vector<SClassEntry>& entries);
    ~CInProcessRegistration();
    CInProcessRegistration(const CInProcessRegistration&) = delete;
    CInProcessRegistration& operator=(const CInProcessRegistration&) = delete;

private:
    std::vector<DWORD> m_cookies;
};

} // namespace plat
