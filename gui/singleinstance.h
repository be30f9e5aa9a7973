#pragma once
// One configuration program per described machine, found by its window
// class: a local socket whose name is made of the class name and the
// machine's objects folder, so programs on one machine meet and programs
// on different machines (parallel tests) do not.

#include <QLocalServer>
#include <QObject>
#include <QString>

#include <filesystem>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    static constexpr const char* WindowClass = "ZVTrelliq";

    explicit SingleInstance(const std::filesystem::path& objectsFolder, QObject* parent = nullptr);

    // The socket's name for `objectsFolder`.
    static QString ServerName(const std::filesystem::path& objectsFolder);

    // True when a running program took the request to show its window
    // (this one should end).
    bool AskRunningToShow();
    // Listens for later starts; false when the socket cannot be made (the
    // program then runs without being found).
    bool Listen();

signals:
    // A later start asked for the window.
    void showRequested();

private:
    QString name_;
    QLocalServer server_;
};
