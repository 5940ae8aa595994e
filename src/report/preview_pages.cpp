/*
 * Records a print preview's pages as pictures: PreviewPages is a paint device that reports the
 * job's paper in dots at the job's resolution, and its RecordingEngine replays every paint call
 * onto an inner painter on the last picture in pages_. The engine keeps its own copy of the outer
 * painter's state, so when newPage() ends one picture and begins the next, pen, font, transform
 * and clip carry over. The target's begin() must come before painting, since it sets the size and
 * resolution that metric() reports.
 */
#include "report/preview_pages.h"

#include <QPaintEngine>
#include <QPainter>
#include <QPainterPath>

namespace radevore::report {

// Passes every painting operation on to a painter on the current page's picture. The outer
// painter measures fonts on the preview pages (the job's resolution), and a picture keeps each
// text with that measure, so the text keeps its size against the lines when the page is drawn
// at another size.
class RecordingEngine : public QPaintEngine {
 public:
  // Claiming every feature lets the outer painter pass its operations straight through rather than
  // emulate them with simpler ones.
  explicit RecordingEngine(std::deque<QPicture>& pages)
      : QPaintEngine(AllFeatures), pages_(pages) {}

  // A job's first page follows the pages of any job before it.
  bool begin(QPaintDevice*) override {
    pages_.emplace_back();
    // If the inner painter cannot begin on the new picture, the outer painter's begin fails too.
    return startPage();
  }
  // An inactive recorder, as after a failed start, counts as ended successfully.
  bool end() override { return !recorder_.isActive() || recorder_.end(); }

  // Ends the current page's picture and carries the painter's state over to a new one.
  void newPage() {
    // Outside painting, only an empty picture is appended and no recorder is started.
    const bool painting = recorder_.isActive();
    if (painting) recorder_.end();
    pages_.emplace_back();
    if (painting) startPage();
  }

  // Only the flags marked dirty update the stored copy; apply() then re-sends the whole copy, so
  // the recorder mirrors the outer painter.
  void updateState(const QPaintEngineState& state) override {
    const DirtyFlags flags = state.state();
    if (flags & DirtyPen) pen_ = state.pen();
    if (flags & DirtyBrush) brush_ = state.brush();
    if (flags & DirtyBrushOrigin) brushOrigin_ = state.brushOrigin();
    if (flags & DirtyFont) font_ = state.font();
    if (flags & DirtyBackground) background_ = state.backgroundBrush();
    if (flags & DirtyBackgroundMode) backgroundMode_ = state.backgroundMode();
    if (flags & DirtyTransform) transform_ = state.transform();
    if (flags & DirtyHints) hints_ = state.renderHints();
    if (flags & DirtyCompositionMode) composition_ = state.compositionMode();
    if (flags & DirtyOpacity) opacity_ = state.opacity();
    if (flags & DirtyClipEnabled) clipping_ = state.isClipEnabled();
    if (flags & DirtyClipPath) {
      clip_ = state.clipPath();
      clipOperation_ = state.clipOperation();
    }
    // A clip region is turned into a path, so clip_ holds one form and apply() sets either kind
    // through setClipPath().
    if (flags & DirtyClipRegion) {
      clip_ = QPainterPath();
      clip_.addRegion(state.clipRegion());
      clipOperation_ = state.clipOperation();
    }
    apply();
  }

  void drawRects(const QRectF* rects, int count) override { recorder_.drawRects(rects, count); }
  void drawLines(const QLineF* lines, int count) override { recorder_.drawLines(lines, count); }
  void drawEllipse(const QRectF& r) override { recorder_.drawEllipse(r); }
  void drawPath(const QPainterPath& path) override { recorder_.drawPath(path); }
  void drawPoints(const QPointF* points, int count) override {
    recorder_.drawPoints(points, count);
  }
  void drawPolygon(const QPointF* points, int count, PolygonDrawMode mode) override {
    // PolylineMode draws an open line; the other modes fill, and every mode but WindingMode,
    // ConvexMode included, maps to the odd-even rule.
    if (mode == PolylineMode) {
      recorder_.drawPolyline(points, count);
    } else {
      recorder_.drawPolygon(points, count, mode == WindingMode ? Qt::WindingFill : Qt::OddEvenFill);
    }
  }
  void drawPixmap(const QRectF& r, const QPixmap& pm, const QRectF& sr) override {
    recorder_.drawPixmap(r, pm, sr);
  }
  void drawImage(const QRectF& r, const QImage& image, const QRectF& sr,
                 Qt::ImageConversionFlags flags) override {
    recorder_.drawImage(r, image, sr, flags);
  }
  void drawTiledPixmap(const QRectF& r, const QPixmap& pm, const QPointF& s) override {
    recorder_.drawTiledPixmap(r, pm, s);
  }
  void drawTextItem(const QPointF& p, const QTextItem& item) override {
    recorder_.drawTextItem(p, item);
  }

  Type type() const override { return User; }

 private:
  bool startPage() {
    // pages_.back() is the picture just appended; the deque keeps its address while later pages
    // are added.
    if (!recorder_.begin(&pages_.back())) return false;
    apply();
    return true;
  }

  void apply() {
    if (!recorder_.isActive()) return;
    recorder_.setPen(pen_);
    recorder_.setBrush(brush_);
    recorder_.setBrushOrigin(brushOrigin_);
    recorder_.setFont(font_);
    recorder_.setBackground(background_);
    recorder_.setBackgroundMode(backgroundMode_);
    recorder_.setTransform(transform_);
    recorder_.setRenderHints(hints_);
    recorder_.setCompositionMode(composition_);
    recorder_.setOpacity(opacity_);
    // An enabled clip whose path is empty turns clipping off rather than clipping everything away.
    if (clipping_ && !clip_.isEmpty()) {
      recorder_.setClipPath(clip_, clipOperation_);
    } else {
      recorder_.setClipping(false);
    }
  }

  std::deque<QPicture>& pages_;
  QPainter recorder_;
  QPen pen_;
  QBrush brush_;
  QPointF brushOrigin_;
  QFont font_;
  QBrush background_;
  Qt::BGMode backgroundMode_ = Qt::TransparentMode;
  QTransform transform_;
  QPainter::RenderHints hints_;
  QPainter::CompositionMode composition_ = QPainter::CompositionMode_SourceOver;
  qreal opacity_ = 1.0;
  bool clipping_ = false;
  QPainterPath clip_;
  Qt::ClipOperation clipOperation_ = Qt::ReplaceClip;
};

PreviewPages::PreviewPages() : engine_(std::make_unique<RecordingEngine>(pages_)) {}

PreviewPages::~PreviewPages() = default;

QPaintDevice& PreviewPages::begin(const QPageLayout& layout, int dpi, const QString& title,
                                  const QString& /*creator*/) {
  dpi_ = dpi;
  // The whole paper, margins included, in dots: A4 at 300 dpi comes to about 2480 by 3508.
  size_ = layout.fullRectPixels(dpi).size();
  title_ = title;
  return *this;
}

void PreviewPages::newPage() {
  engine_->newPage();
}

QPaintEngine* PreviewPages::paintEngine() const {
  return engine_.get();
}

int PreviewPages::metric(PaintDeviceMetric metric) const {
  switch (metric) {
    case PdmWidth:
      return size_.width();
    case PdmHeight:
      return size_.height();
    case PdmWidthMM:
      // Millimetres from dots: 2480 dots at 300 dpi give 2480 × 25.4 / 300 ≈ 210.
      return qRound(size_.width() * 25.4 / dpi_);
    case PdmHeightMM:
      return qRound(size_.height() * 25.4 / dpi_);
    case PdmNumColors:
      return 256;
    case PdmDepth:
      return 32;
    case PdmDpiX:
    case PdmDpiY:
    case PdmPhysicalDpiX:
    case PdmPhysicalDpiY:
      return dpi_;
    case PdmDevicePixelRatio:
      return 1;
    case PdmDevicePixelRatioScaled:
      // The scaled ratio is the ratio of 1 times QPaintDevice's fixed scale factor.
      return static_cast<int>(devicePixelRatioFScale());
    default:
      return QPaintDevice::metric(metric);
  }
}

}  // namespace radevore::report
