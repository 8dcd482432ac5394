#pragma once
// The face every value display control offers its host and its container:
// binding to a variable, row layout, texts and status, type codes, the
// container and command window, and the GUI lock.
#include "platform/joinery/InterfaceDispatch.h"

struct IBaseDisplayCtrl : IDispatch {
    static constexpr IID kIid = plat::MakeGuid("990AAC2C-81B1-458C-80F0-934A2AB5A2FF");
    using Base = IDispatch;

    // Binds the control to its variable. The three objects are the GUI
    // model, the SDK manager and its description processing, queried by
    // the control; status 0 selects the offline row, 1 the online row.
    virtual HRESULT Initialize(BSTR name, BSTR text2, BSTR text3, LONG mode, BSTR text4, BSTR text5, IUnknown* model,
                               IUnknown* manager, IUnknown* processing, LONG status) = 0;  // slot 7
    virtual HRESULT GetLayoutWidths(LONG* labelWidth, LONG* controlWidth, LONG* unitWidth,
                                    LONG* height) = 0;                                           // slot 8
    virtual HRESULT SetLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth) = 0;          // slot 9
    virtual HRESULT CalcLayout(LONG labelWidth, LONG controlWidth, LONG unitWidth, LONG* controlX, LONG* unitX,
                               LONG* totalWidth) = 0;                                            // slot 10
    virtual HRESULT SetLabel(BSTR label) = 0;                                                    // slot 11
    virtual HRESULT SetValue(BSTR value) = 0;                                                    // slot 12
    virtual HRESULT SetStatus(VARIANT status) = 0;                                               // slot 13
    virtual HRESULT GetType(LONG* parameterType, LONG* variableType, LONG* controlType) = 0;     // slot 14
    virtual HRESULT GetSize(LONG* dx, LONG* dy) = 0;                                             // slot 15
    virtual HRESULT SetSize(LONG dx, LONG dy) = 0;                                               // slot 16
    virtual HRESULT SetType(LONG parameterType, LONG variableType, LONG controlType) = 0;        // slot 17
    virtual HRESULT Disconnect() = 0;                                                            // slot 18
    virtual HRESULT SetUnit(BSTR unit) = 0;                                                      // slot 19
    virtual HRESULT EnableObservers(LONG status) = 0;                                            // slot 20
    // The menu object (an ISDKDDObjectID), its text and the status index.
    virtual HRESULT SetObjectText(IUnknown* object, BSTR text, LONG index) = 0;                  // slot 21
    virtual HRESULT SetStateIconMode(LONG mode) = 0;                                             // slot 22
    virtual HRESULT Show() = 0;                                                                  // slot 23
    virtual HRESULT SetCmdHandlerWnd(HWND window) = 0;                                           // slot 24
    virtual HRESULT OnLanguageIDChange(IUnknown* presentation) = 0;                              // slot 25
    virtual HRESULT SetHandling(VARIANT handling) = 0;                                           // slot 26
    virtual HRESULT GetStateIconMode(LONG* mode) = 0;                                            // slot 27
    // The container's object; the control keeps its IBaseDisplayDlg.
    virtual HRESULT SetDisplayDlg(IUnknown* dialog) = 0;                                         // slot 28
    virtual HRESULT SetFormat(BSTR format) = 0;                                                  // slot 29
    virtual HRESULT SetLabelRef(BSTR labelRef) = 0;                                              // slot 30
    virtual HRESULT KeepHandling() = 0;                                                          // slot 31
    virtual HRESULT SetConfirmation(VARIANT_BOOL confirm) = 0;                                   // slot 32
    virtual HRESULT GetExtraState(LONG* state) = 0;                                              // slot 33
    virtual HRESULT SetDisplayStyle(LONG style) = 0;                                             // slot 34
    // Colours are COLORREF values 0x00BBGGRR.
    virtual HRESULT SetExtraValues(VARIANT faceName, VARIANT textColour, VARIANT backColour, VARIANT pointSize,
                                   VARIANT weight, VARIANT italic, VARIANT underline) = 0;  // slot 35
    virtual HRESULT OnConnectionStatusChange(BSTR busId, LONG status) = 0;                 // slot 36
    virtual HRESULT SetFunctionID(LONG functionId) = 0;                                    // slot 37
    virtual HRESULT SetValidity(LONG validity) = 0;                                        // slot 38
    virtual HRESULT TransparentUpdate(LONG index, VARIANT value) = 0;                      // slot 39
    virtual HRESULT SetPresentationName(BSTR name) = 0;                                    // slot 40
    virtual HRESULT LockGUI() = 0;                                                         // slot 41
    virtual HRESULT UnlockGUI() = 0;                                                       // slot 42
    virtual HRESULT EnableSizeNotification(LONG enable) = 0;                               // slot 43

protected:
    ~IBaseDisplayCtrl() = default;
};

template <>
struct joinery::SDispatchOf<IBaseDisplayCtrl> {
    static constexpr std::u16string_view kName = u"IBaseDisplayCtrl";
    static CMemberList<IBaseDisplayCtrl> Members();
};
