#include "ui/engine_panels/EnginePanel.h"

#include <QFrame>
#include <QLayout>
#include <array>

#include "ui/engine_panels/Phaser1InstrumentEditor.h"
#include "ui/engine_panels/SavageOrnamentEditor.h"

namespace trillix::ui {
namespace {

constexpr std::array<TEnginePanelKind, 2> kKinds{{
    {EnginePanel::Phaser1Instruments, "pnlPhaser1Ed", "- Phaser1 Instrument Editor -",
     [](const TEnginePanelServices& s, QWidget* parent) -> TEnginePanel* {
       return new TPhaser1InstrumentEditor(s.Host, &s.Preview, parent);
     }},
    {EnginePanel::SavageOrnaments, "pnlSavageOrnEditor", "- Savage Ornament Editor -",
     [](const TEnginePanelServices& s, QWidget* parent) -> TEnginePanel* {
       return new TSavageOrnamentEditor(s.Host, &s.Sound, parent);
     }},
}};

}  // namespace

std::span<const TEnginePanelKind> EnginePanelKinds() { return kKinds; }

TEnginePanels::TEnginePanels(const std::vector<TEnginePanelFrame>& frames, const TEnginePanelServices& services) {
  for (const TEnginePanelFrame& frame : frames) {
    TEnginePanel* panel = frame.Kind->Create(services, frame.Frame);
    frame.Frame->layout()->addWidget(panel);
    placed_.push_back({frame.Kind->Panel, frame.Frame, panel});
  }
}

void TEnginePanels::Show(EnginePanel panel) {
  for (const TPlaced& p : placed_) {
    p.Frame->setVisible(p.Kind == panel);
    if (p.Kind == panel) p.Panel->Enter();
  }
}

// The frame shown is the one not hidden: the side panel around it may be closed.
void TEnginePanels::Refresh() {
  for (const TPlaced& p : placed_) {
    if (!p.Frame->isHidden()) p.Panel->Refresh();
  }
}

void TEnginePanels::FollowCursor(int pattern, int row) {
  for (const TPlaced& p : placed_) {
    if (!p.Frame->isHidden()) p.Panel->FollowCursor(pattern, row);
  }
}

void TEnginePanels::StopSound() {
  for (const TPlaced& p : placed_) p.Panel->StopSound();
}

QFrame* TEnginePanels::ShownFrame() const {
  for (const TPlaced& p : placed_) {
    if (p.Frame->isVisible()) return p.Frame;
  }
  return nullptr;
}

}  // namespace trillix::ui
