#include "app/accessibility/AtSpiGuard.h"

#ifdef FLIGHT_ATSPI_GUARD

#include <QAccessible>
#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QPointer>

#include <algorithm>

namespace {

const QString AccessiblePath = QStringLiteral("/org/a11y/atspi/accessible");
const QString TextInterface = QStringLiteral("org.a11y.atspi.Text");
const QString EditableTextInterface = QStringLiteral("org.a11y.atspi.EditableText");
const QString TableInterface = QStringLiteral("org.a11y.atspi.Table");
const QString ActionInterface = QStringLiteral("org.a11y.atspi.Action");

// One range of GetBoundedRanges' answer, (iisv) on the bus.
struct TextRange {
  int Start = 0;
  int End = 0;
  QString Content;
  QDBusVariant Data;
};

QDBusArgument& operator<<(QDBusArgument& argument, const TextRange& range) {
  argument.beginStructure();
  argument << range.Start << range.End << range.Content << range.Data;
  argument.endStructure();
  return argument;
}

const QDBusArgument& operator>>(const QDBusArgument& argument, TextRange& range) {
  argument.beginStructure();
  argument >> range.Start >> range.End >> range.Content >> range.Data;
  argument.endStructure();
  return argument;
}

}  // namespace

Q_DECLARE_METATYPE(TextRange)

namespace {

// The accessible object a call is addressed to, or null (the application's root among them).
QAccessibleInterface* Addressee(const QString& path) {
  const QString prefix = AccessiblePath + u'/';
  if (!path.startsWith(prefix)) {
    return nullptr;
  }
  bool number = false;
  const uint id = path.mid(prefix.size()).toUInt(&number);
  return number ? QAccessible::accessibleInterface(id) : nullptr;
}

int Clamped(int value, int low, int high) {
  return std::clamp(value, low, high);
}

// How many actions the adaptor offers for the object: its own, and a value's steps.
int ActionCount(QAccessibleInterface& target) {
  QStringList names;
  if (QAccessibleActionInterface* actions = target.actionInterface()) {
    names = actions->actionNames();
  }
  if (target.valueInterface() != nullptr) {
    for (const QString& step : {QAccessibleActionInterface::increaseAction(),
                                QAccessibleActionInterface::decreaseAction()}) {
      if (!names.contains(step)) {
        names << step;
      }
    }
  }
  return static_cast<int>(names.size());
}

// A connection that was never opened: what the adaptor sends through it goes nowhere.
QDBusConnection Nowhere() {
  return QDBusConnection(QStringLiteral("flight-nowhere"));
}

class Guard : public QDBusVirtualObject {
 public:
  explicit Guard(QDBusVirtualObject* adaptor) : QDBusVirtualObject(adaptor), adaptor_(adaptor) {}

  QString introspect(const QString& path) const override {
    return adaptor_ != nullptr ? adaptor_->introspect(path) : QString();
  }

  bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override {
    if (adaptor_ == nullptr) {
      return false;
    }
    QAccessibleInterface* target = Addressee(message.path());
    if (target != nullptr && target->isValid() && Answered(*target, message, connection)) {
      return true;
    }
    return adaptor_->handleMessage(message, connection);
  }

 private:
  // Answers or mends the calls the adaptor would mishandle; true where the call is answered.
  bool Answered(QAccessibleInterface& target, const QDBusMessage& message,
                const QDBusConnection& connection) {
    const QString interface = message.interface();
    const QString member = message.member();
    QList<QVariant> arguments = message.arguments();
    if (interface == EditableTextInterface && member == u"InsertText" && arguments.size() == 3) {
      const int given = static_cast<int>(arguments[1].toString().size());
      if (arguments[2].toInt() > given) {
        arguments[2] = given;
        QDBusMessage mended = message;  // shares the call: the reply still goes to the caller
        mended.setArguments(arguments);
        return adaptor_->handleMessage(mended, connection);
      }
      return false;
    }
    if (interface == TextInterface && member == u"GetRangeExtents" && arguments.size() == 3) {
      const int length =
          target.textInterface() != nullptr ? target.textInterface()->characterCount() : 0;
      const int end = arguments[1].toInt() == -1 ? length : arguments[1].toInt();
      arguments[0] = Clamped(arguments[0].toInt(), 0, length);
      arguments[1] = Clamped(end, 0, length);
      QDBusMessage mended = message;
      mended.setArguments(arguments);
      return adaptor_->handleMessage(mended, connection);
    }
    if (interface == TextInterface && member == u"GetBoundedRanges") {
      connection.send(message.createReply(QVariant::fromValue(QList<TextRange>())));
      return true;
    }
    if (interface == TableInterface && member == u"GetRowColumnExtentsAtIndex" &&
        arguments.size() == 1) {
      QAccessibleTableInterface* table = target.tableInterface();
      const qint64 cells = table != nullptr ? qint64(table->rowCount()) * table->columnCount() : 0;
      const int index = arguments[0].toInt();
      if (index < 0 || index >= cells) {
        connection.send(message.createReply(QList<QVariant>{false, -1, -1, -1, -1, false}));
        return true;
      }
      return false;
    }
    if (interface == ActionInterface && member == u"DoAction" && arguments.size() == 1 &&
        arguments[0].toInt() >= 0 && arguments[0].toInt() < ActionCount(target)) {
      // Answered now; done once the bus's call has returned, by the adaptor as it would have,
      // its late answer sent nowhere. Inside a box's or a dialog's own loop too.
      connection.send(message.createReply(true));
      QPointer<QDBusVirtualObject> adaptor = adaptor_;
      const QDBusMessage call = message;
      QMetaObject::invokeMethod(
          this,
          [adaptor, call] {
            if (adaptor != nullptr) {
              adaptor->handleMessage(call, Nowhere());
            }
          },
          Qt::QueuedConnection);
      return true;
    }
    return false;
  }

  QPointer<QDBusVirtualObject> adaptor_;
};

// Puts the guard in front of the adaptor where the bridge has registered one and it has none.
void Install() {
  QDBusConnection bus(QStringLiteral("a11y"));  // the bridge's connection to the bus
  if (!bus.isConnected()) {
    return;
  }
  auto* adaptor = qobject_cast<QDBusVirtualObject*>(bus.objectRegisteredAt(AccessiblePath));
  if (adaptor == nullptr || dynamic_cast<Guard*>(adaptor) != nullptr) {
    return;
  }
  bus.unregisterObject(AccessiblePath, QDBusConnection::UnregisterTree);
  bus.registerVirtualObject(AccessiblePath, new Guard(adaptor), QDBusConnection::SubPath);
}

// The bridge registers its adaptor right after it tells of the change.
class Activation : public QAccessible::ActivationObserver {
 public:
  void accessibilityActiveChanged(bool active) override {
    if (active) {
      QMetaObject::invokeMethod(QCoreApplication::instance(), Install, Qt::QueuedConnection);
    }
  }
};

}  // namespace

void GuardAtSpiCalls() {
  static const bool once = [] {
    qDBusRegisterMetaType<TextRange>();
    qDBusRegisterMetaType<QList<TextRange>>();
    static Activation activation;
    QAccessible::installActivationObserver(&activation);
    return true;
  }();
  (void)once;
  Install();
}

#else

void GuardAtSpiCalls() {}

#endif
