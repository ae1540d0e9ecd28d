/*
 * Both ends of a line protocol over a local socket: Send writes one command per line and waits for
 * its answer, "A" for accepted or "N" for refused, before it writes the next. Both ends must
 * derive the socket path from the same environment, or they do not meet.
 */
#include "ui/desktop/single_instance.h"

#include <sys/stat.h>
#include <unistd.h>

#include <QByteArray>
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QLocalSocket>
#include <QPointer>
#include <QStandardPaths>

namespace {

// Requests are UTF-8 lines; longer ones are refused.
constexpr qint64 kMaxRequest = 64 * 1024;

// An empty result means no usable folder; SocketPath passes it on, and Listen and Send then give
// up.
QString PrivateRuntimeDir() {
  QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
  if (!runtime.isEmpty() && QDir(QString::fromLocal8Bit(runtime)).exists())
    return QString::fromLocal8Bit(runtime);
  QString dir = QStringLiteral("/tmp/korvane-%1").arg(uint(getuid()));
  QByteArray native = QFile::encodeName(dir);
  // Fails when the folder exists already, which does no harm: the checks below judge what is
  // there. lstat does not follow links, so a symbolic link is refused as not being a folder.
  mkdir(native.constData(), 0700);
  struct stat st;
  // Only a folder of our own that nobody else can enter will do.
  if (lstat(native.constData(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != getuid() ||
      (st.st_mode & 077) != 0)
    return QString();
  return dir;
}

}  // namespace

QString SingleInstance::SocketPath(const QString& program) {
  QString dir = PrivateRuntimeDir();
  if (dir.isEmpty()) return QString();
  // One instance per settings store: runs with another configuration folder
  // (tests, portable set-ups) do not meet.
  QByteArray store = qgetenv("XDG_CONFIG_HOME");
  if (store.isEmpty()) store = qgetenv("HOME");
  // Twelve hex digits keep the path short, as socket addresses hold only about a hundred bytes.
  QByteArray hash =
      QCryptographicHash::hash(store, QCryptographicHash::Sha1).toHex().left(12);
  return dir + QLatin1Char('/') + program + QLatin1Char('-') + QString::fromLatin1(hash);
}

SingleInstance::SingleInstance(QString socketPath, QObject* parent)
    : QObject(parent), path_(std::move(socketPath)) {}

SingleInstance::~SingleInstance() = default;

bool SingleInstance::Listen() {
  if (path_.isEmpty()) return false;
  if (IsListening()) return true;
  // Made once, so that a repeated Listen does not connect the signal twice.
  if (!server_) {
    server_ = new QLocalServer(this);
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    connect(server_, &QLocalServer::newConnection, this, &SingleInstance::OnConnection);
  }
  if (server_->listen(path_)) return true;
  // Somebody answers: another instance runs. Nobody: a stale socket.
  QLocalSocket probe;
  probe.connectToServer(path_);
  if (probe.waitForConnected(500)) return false;
  QLocalServer::removeServer(path_);
  // False here also covers other failures, such as a folder that cannot be written.
  return server_->listen(path_);
}

void SingleInstance::OnConnection() {
  while (QLocalSocket* socket = server_->nextPendingConnection()) {
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
      // One read may bring several lines or part of one; a part stays buffered until its line end
      // arrives.
      while (socket->canReadLine()) {
        QByteArray line = socket->readLine(kMaxRequest);
        if (line.endsWith('\n')) line.chop(1);
        // Without a handler every request is refused.
        bool ok = handler_ && handler_(QString::fromUtf8(line));
        socket->write(ok ? "A\n" : "N\n");
        socket->flush();
      }
      // No complete line is left at this point, so this is a line still without its end: 65536
      // bytes may wait, 65537 are refused.
      if (socket->bytesAvailable() > kMaxRequest) {
        socket->write("N\n");
        socket->disconnectFromServer();
      }
    });
  }
}

int SingleInstance::Send(const QString& socketPath, const QStringList& commands, int timeoutMs) {
  if (socketPath.isEmpty()) return -1;
  // One deadline for the whole exchange: a running copy that does not
  // answer in time leaves the files to this start.
  const QDeadlineTimer deadline(timeoutMs);
  QLocalSocket socket;
  socket.connectToServer(socketPath);
  if (!socket.waitForConnected(int(deadline.remainingTime()))) return -1;
  int accepted = 0;
  for (const QString& c : commands) {
    QByteArray line = c.toUtf8();
    // A line end inside a command would make two requests of it and put the answers out of step.
    line.replace('\n', ' ');
    socket.write(line + '\n');
    socket.flush();
    while (!socket.canReadLine()) {
      // A command that was sent but not answered in time is not counted.
      if (deadline.hasExpired() || !socket.waitForReadyRead(int(deadline.remainingTime())))
        return accepted;
    }
    // The first refusal ends the exchange: with answers A, N the result is 1 and a third command
    // is not sent.
    if (!socket.readLine().startsWith('A')) return accepted;
    accepted++;
  }
  socket.disconnectFromServer();
  return accepted;
}
