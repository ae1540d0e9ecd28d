// One GET request to the online font catalogue, made as a blocking call:
// the caller's thread waits in a local event loop that takes no user input,
// so nothing clicked meanwhile re-enters the window that asked.
//
// At most one redirection (301, 302, 303) is followed; every other status
// is taken with its body. A 401 over https asks for credentials once and
// sends them again; over http it fails, so that no password goes over the
// network in the clear. A redirection from https to http is refused.
// Certificates are always verified. The body is read up to a limit; what
// lies beyond it is dropped and the answer says so.
#pragma once

#include <QByteArray>
#include <QList>
#include <QSslCertificate>
#include <QString>
#include <QUrl>

class CKVSession {
 public:
  enum : int {
    kOk = 0,
    // The address does not parse or is not http(s); a 401 not retried.
    kBadAddress = 1,
    // A redirection without a usable Location, or whose target did not
    // answer 200.
    kBadRedirection = 2,
    // The network failed (refused, unreachable, no answer in time, a
    // certificate not trusted): message says why.
    kFailed = 3,
  };
  struct ANSWER {
    int error = kOk;
    QString message;
    int status = 0;
    QByteArray body;
    bool cut = false;  // the body was longer than the limit
  };

  // accept: the Accept header's value.
  static ANSWER Get(const QString& address, qint64 limit, const QByteArray& accept = "text/*");

  // Seconds a request may wait for its answer: the "CatalogueTimeout"
  // option, 30 when unset or not positive.
  static int TimeoutSeconds();

  // Every address asked for and a 401's credentials go through
  // Hooks().session (ui/hooks.h).
  // Certificates trusted besides the system's (tests only).
  static QList<QSslCertificate>& ExtraCertificates();
};
