// A started module whose sign-in the test drives, playing the UI engine. What the module sends is read as lines:
//
//     EXPECT_EQ(told(), spinner() + createView(kLoginPage) + waiting("view-1"));
//
// A line is support::describe()'s, with the main view's guid as "main", any other GUID as "GUID" and an address as
// "PTR". An analytics event is reduced to its code and attributes.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "platform/Product.h"
#include "tests/support/ModuleRig.h"

namespace signin {

struct Lines : std::vector<std::string> {
    using vector::vector;
};
Lines operator+(Lines first, const Lines& second);
void PrintTo(const Lines& lines, std::ostream* stream);

inline const std::string kService = product::kSignInBaseUrl;
inline const std::string kLoginPage = "https://id.example/login";
inline const std::string kBrowserPage = "https://id.example/browser";
inline const std::string kCompanyPage = "https://company.example/sso?a=1";
inline const std::string kType3Page = kService + "type3?redirect_uri=https%3A%2F%2Fcompany.example%2Fsso%3Fa%3D1";
inline const std::string kDelegated = "<DelegatedUrl>" + kBrowserPage + "</DelegatedUrl>";
inline const std::string kDeclaration = R"(<?xml version="1.0"?>)";
inline constexpr std::chrono::seconds kLoadTimeout{90};

Lines toPage(const std::string& message, const std::string& data = "");
Lines toBusinessLogic(const std::string& message, const std::string& data);
Lines toEngine(const std::string& message, const std::string& guid, const std::string& data = "");
Lines event(const std::string& codeAndAttributes);

Lines spinner();
// `guid` is the view that is loaded anew, if there is one.
Lines createView(const std::string& url, const std::string& guid = "");
Lines createType3View(const std::string& url);
Lines shown(const std::string& guid);
Lines hidden(const std::string& guid);
// Hidden behind the spinner.
Lines waiting(const std::string& guid);
Lines destroyed(const std::string& guid);
// The sign-in page is loaded again into the view that there is.
Lines reloaded(const std::string& guid);
Lines noNetwork(const std::string& guid);
// The end of a workflow. `outcome` is the response's child element, and `error` its code if it is one.
Lines responded(const std::string& guid, const std::string& outcome, const std::string& error = "");

class SignInTest : public support::ModuleTest {
protected:
    void SetUp() override { startUp(); }

    // `options` are further children of ZeltViewXml.
    void start(const std::string& options = "");
    // Each starts a workflow, takes it to where it waits for the user, and forgets what was sent on the way.
    void reachLoginPage(const std::string& options = "");
    void reachType3Page(const std::string& options = "");

    void pageLoads(const std::string& url);
    void pageFails(const std::string& message = "ERR_CONNECTION_REFUSED", const std::string& url = kLoginPage);

    // What sign-in has sent since the last call.
    Lines told();
    // The outcome elements of the responses on record.
    std::vector<std::string> responses() const;
    // The latest state that was logged.
    std::string state() const;
    bool timersComeTo(int count) const;

    static QWidget* mainWindow() { return support::findWidget("mainWindow"); }
    static QWidget* type3Window() { return support::findWidget("type3Window"); }

    ViewCallbackFn callback = nullptr;
};

}  // namespace signin
