// The drawing platform of the plot tests under node, where the web program's own platform has
// no page to draw in: a screen of 96 dots per inch and the FreeType font database over the font
// folder in QT_QPA_FONTDIR, under the name "offscreen" that the tests ask for. It creates no
// windows; the plot tests draw on images only.
#define QT_STATICPLUGIN

#include <QtCore/private/qeventdispatcher_wasm_p.h>
#include <QtGui/private/qfreetypefontdatabase_p.h>
#include <QtGui/qpa/qplatformintegration.h>
#include <QtGui/qpa/qplatformintegrationplugin.h>
#include <QtGui/qpa/qplatformscreen.h>
#include <QtGui/qpa/qplatformwindow.h>
#include <QtGui/qpa/qwindowsysteminterface.h>

#include <QtPlugin>

namespace {

class NodeScreen : public QPlatformScreen {
 public:
  QRect geometry() const override { return {0, 0, 1280, 1024}; }
  int depth() const override { return 32; }
  QImage::Format format() const override { return QImage::Format_RGB32; }
  QDpi logicalDpi() const override { return {96, 96}; }
};

class NodeIntegration : public QPlatformIntegration {
 public:
  void initialize() override { QWindowSystemInterface::handleScreenAdded(new NodeScreen); }
  QPlatformWindow* createPlatformWindow(QWindow* window) const override {
    return new QPlatformWindow(window);
  }
  QPlatformBackingStore* createPlatformBackingStore(QWindow*) const override { return nullptr; }
  QPlatformFontDatabase* fontDatabase() const override { return &fonts_; }
  QAbstractEventDispatcher* createEventDispatcher() const override {
    return new QEventDispatcherWasm;
  }

 private:
  mutable QFreeTypeFontDatabase fonts_;
};

}  // namespace

class FlightNodePlatformPlugin : public QPlatformIntegrationPlugin {
  Q_OBJECT
  Q_PLUGIN_METADATA(IID QPlatformIntegrationFactoryInterface_iid FILE "NodePlatform.json")

 public:
  QPlatformIntegration* create(const QString& key, const QStringList&) override {
    return key.compare(QLatin1String("offscreen"), Qt::CaseInsensitive) == 0 ? new NodeIntegration
                                                                             : nullptr;
  }
};

#include "NodePlatform.moc"

Q_IMPORT_PLUGIN(FlightNodePlatformPlugin)
