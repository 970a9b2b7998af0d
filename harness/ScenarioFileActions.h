#pragma once
// The three requests that bracket a scenario, each carrying the scenario
// document's whole text ("scenario"): the security check compares the digests
// of the files it lists, decryption puts the plain copies of its enciphered
// files in place and records them in the harness state file, and the closing
// request ("encrypt") moves the enciphered originals back and removes that
// record. The scenario's signature is verified as the options are read,
// unless the harness runs in debug mode.

#include "harness/Action.h"

#include <memory>

class Scenario;

// What the three share: the scenario, the busy text, the error text in the
// response, and the first steps of the work.
class ActionScenarioFiles : public ActionNormal {
public:
    ~ActionScenarioFiles() override;

    // Loads the scenario from "scenario"; without one the work answers 1002.
    void ReadOptions(const MessageData& request) override;
    // The base keys, and "errormessage" whenever there is an error text.
    void WriteResponse(MessageData& response) override;
    // Blocks input, refuses a request without a scenario, reports the
    // scenario's name and hands over to WorkOn.
    void DoWork() final;

    // "%BENCHMARK_DIR%/bin/harstate.xml", expanded now.
    static wxString StateFilePath();

protected:
    // `debug` is the harness's flag, needed already while the options are read.
    ActionScenarioFiles(wxEvtHandler* handler, int eventId, int type, bool debug);

    virtual void WorkOn(const Scenario& scenario) = 0;
    void Fail(int status, const wxString& text);

private:
    std::unique_ptr<Scenario> scenario_;
};

class ActionCheckSecurity : public ActionScenarioFiles {
public:
    ActionCheckSecurity(wxEvtHandler* handler, int eventId, bool debug);

protected:
    void WorkOn(const Scenario& scenario) override;
};

class ActionDecrypt : public ActionScenarioFiles {
public:
    ActionDecrypt(wxEvtHandler* handler, int eventId, bool debug);

protected:
    void WorkOn(const Scenario& scenario) override;
};

class ActionEncrypt : public ActionScenarioFiles {
public:
    ActionEncrypt(wxEvtHandler* handler, int eventId, bool debug);

protected:
    void WorkOn(const Scenario& scenario) override;
};
