#include "ui/kvsession.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QHostAddress>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSslConfiguration>

#include "platform/profile.h"
#include "ui/hooks.h"

namespace {

bool IsWebAddress(const QUrl& url) {
  const QString scheme = url.scheme().toLower();
  return url.isValid() && !url.isRelative() && !url.host().isEmpty() &&
         (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool IsLoopback(const QString& host) {
  if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) return true;
  QHostAddress a;
  return a.setAddress(host) && a.isLoopback();
}

// The system's proxy settings, except for loopback addresses, which never
// go through a proxy.
class SystemProxies : public QNetworkProxyFactory {
 public:
  QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
    if (IsLoopback(query.peerHostName())) return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return QNetworkProxyFactory::systemProxyForQuery(query);
  }
};

bool AskCredentials(const QUrl& url, QString* user, QString* password) {
  QDialog dialog(QApplication::activeWindow());
  dialog.setWindowTitle(QStringLiteral("Sign In"));
  auto* form = new QFormLayout(&dialog);
  form->addRow(new QLabel(QStringLiteral("The catalogue at %1 asks you to sign in.").arg(url.host())));
  auto* name = new QLineEdit(&dialog);
  auto* secret = new QLineEdit(&dialog);
  secret->setEchoMode(QLineEdit::Password);
  form->addRow(QStringLiteral("User name:"), name);
  form->addRow(QStringLiteral("Password:"), secret);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  form->addRow(buttons);
  if (dialog.exec() != QDialog::Accepted) return false;
  *user = name->text();
  *password = secret->text();
  return true;
}

struct REPLY {
  int status = 0;  // 0: no HTTP answer
  QNetworkReply::NetworkError error = QNetworkReply::NoError;
  QString message;
  QByteArray body;
  QByteArray location;
  bool cut = false;
};

// One request, waited for without user input.
REPLY Send(QNetworkAccessManager& manager, const QUrl& url, const QByteArray& accept,
           const QByteArray& authorization, qint64 limit) {
  QNetworkRequest request(url);
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
  request.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
  request.setRawHeader("Accept", accept);
  request.setRawHeader("User-Agent", "Korvane/4.0 (font editor; family name lookup)");
  if (!authorization.isEmpty()) request.setRawHeader("Authorization", authorization);
  request.setTransferTimeout(CKVSession::TimeoutSeconds() * 1000);
  if (url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0 &&
      !CKVSession::ExtraCertificates().isEmpty()) {
    QSslConfiguration ssl = QSslConfiguration::defaultConfiguration();
    ssl.addCaCertificates(CKVSession::ExtraCertificates());
    request.setSslConfiguration(ssl);
  }
  REPLY r;
  QNetworkReply* reply = manager.get(request);
  QEventLoop loop;
  auto take = [&] {
    if (r.cut) return;
    const QByteArray more = reply->readAll();
    const qint64 room = limit - r.body.size();
    if (more.size() > room) {
      r.body.append(more.constData(), room);
      r.cut = true;
      reply->abort();
    } else {
      r.body.append(more);
    }
  };
  QObject::connect(reply, &QNetworkReply::readyRead, &loop, take);
  QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
  if (!reply->isFinished()) loop.exec(QEventLoop::ExcludeUserInputEvents);
  take();
  const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
  r.status = status.isValid() ? status.toInt() : 0;
  r.error = reply->error();
  r.location = reply->rawHeader("Location");
  if (r.error == QNetworkReply::OperationCanceledError && !r.cut && r.status == 0)
    r.message = QStringLiteral("The catalogue did not answer within %1 seconds.").arg(CKVSession::TimeoutSeconds());
  else
    r.message = reply->errorString();
  reply->deleteLater();
  return r;
}

bool Allowed(const QUrl& url) {
  const auto& guard = Hooks().session.addressGuard;
  return !guard || guard(url);
}

}  // namespace

QList<QSslCertificate>& CKVSession::ExtraCertificates() {
  static QList<QSslCertificate> certificates;
  return certificates;
}

int CKVSession::TimeoutSeconds() {
  const int32 s = Profile::Instance().GetInt("Options", "CatalogueTimeout", 30);
  return s > 0 ? s : 30;
}

CKVSession::ANSWER CKVSession::Get(const QString& address, qint64 limit, const QByteArray& accept) {
  ANSWER answer;
  QUrl url(address, QUrl::StrictMode);
  if (!IsWebAddress(url) || !Allowed(url)) {
    answer.error = kBadAddress;
    return answer;
  }
  QNetworkAccessManager manager;
  manager.setProxyFactory(new SystemProxies);
  const bool secure = url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
  REPLY r = Send(manager, url, accept, {}, limit);
  if (r.status == 401) {
    QString user, password;
    const auto& prompt = Hooks().session.credentialsPrompt;
    const bool given = secure && (prompt ? prompt(url, &user, &password) : AskCredentials(url, &user, &password));
    if (!given) {
      answer.error = kBadAddress;
      return answer;
    }
    const QByteArray basic = "Basic " + (user + QLatin1Char(':') + password).toUtf8().toBase64();
    r = Send(manager, url, accept, basic, limit);
    if (r.status == 401) {
      answer.error = kBadAddress;
      return answer;
    }
  }
  if (r.status == 0) {
    answer.error = kFailed;
    answer.message = r.message;
    return answer;
  }
  if (r.status == 301 || r.status == 302 || r.status == 303) {
    QByteArray location = r.location.trimmed();
    QUrl next(QString::fromLatin1(location), QUrl::StrictMode);
    const bool downgrade = secure && next.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0;
    if (location.isEmpty() || !IsWebAddress(next) || downgrade || !Allowed(next)) {
      answer.error = kBadRedirection;
      return answer;
    }
    r = Send(manager, next, accept, {}, limit);
    if (r.status == 0) {
      answer.error = kFailed;
      answer.message = r.message;
      return answer;
    }
    if (r.status != 200) {
      answer.error = kBadRedirection;
      return answer;
    }
  }
  answer.status = r.status;
  answer.body = std::move(r.body);
  answer.cut = r.cut;
  return answer;
}
