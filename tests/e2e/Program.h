// A child process in a session of its own, so that all it starts can be found again. None of them outlives the object.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include <QProcess>

namespace e2e {

class Program {
public:
    // Both of its output streams go to `outputFile`.
    Program(const QString& program, const QStringList& arguments, std::string outputFile);
    ~Program();

    int pid() const { return session_; }
    std::string output() const;
    // SIGTERM, to the process alone.
    void terminate() { process_.terminate(); }
    // SIGINT to its whole group, as Ctrl-C in a terminal.
    void interrupt() const;
    // Waits for its end. Nothing when it crashes or stays.
    std::optional<int> exitCode();
    // The live processes of its session whose command line holds `text`.
    std::vector<int> processes(const std::string& text = "") const;

private:
    const std::string outputFile_;
    QProcess process_;
    int session_ = 0;
};

}  // namespace e2e
