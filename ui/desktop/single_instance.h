// One running editor per user and settings store: the first instance
// listens on a local socket that only its user can reach, later starts hand
// their open requests to it as execute strings ("[open(\"path\")]") and end.
#pragma once

#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>

#include <functional>

class SingleInstance : public QObject {
  Q_OBJECT

 public:
  // The socket of this user's program with the given name and settings
  // store: a path in the user's runtime folder (a private folder under /tmp
  // when there is none).
  static QString SocketPath(const QString& program);

  explicit SingleInstance(QString socketPath, QObject* parent = nullptr);
  ~SingleInstance() override;

  // Starts listening; false when another live instance already listens (a
  // socket left by a dead one is replaced).
  bool Listen();
  bool IsListening() const { return server_ && server_->isListening(); }
  // Each received execute string goes to the handler, whose answer (accepted
  // or refused) goes back to the sender.
  void SetHandler(std::function<bool(const QString&)> handler) { handler_ = std::move(handler); }

  // Sends execute strings to the running instance: the number it accepted,
  // or -1 when no instance listens.
  static int Send(const QString& socketPath, const QStringList& commands, int timeoutMs = 5000);

 private:
  void OnConnection();
  QString path_;
  QLocalServer* server_ = nullptr;
  std::function<bool(const QString&)> handler_;
};
