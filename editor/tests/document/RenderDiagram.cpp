// Renders a ladder canvas with rails, grid, three elements and their wires to
// a PNG, for a person to look at: render_diagram <out.png>
#include "u_FlexDiagram.h"
#include "u_LDConnector.h"
#include "u_LDElement.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>

namespace {

// The element's symbol has an input pin at x 0 and an output pin at x 100, both at y 50, so a wire
// meets each side at mid-height.
const char* const Symbol = R"(<symbol width="100" height="100"><cid>Shown</cid>
  <g stroke="black"><line x1="0" y1="50" x2="35" y2="50"/><line x1="35" y1="25" x2="35" y2="75"/>
     <line x1="65" y1="25" x2="65" y2="75"/><line x1="65" y1="50" x2="100" y2="50"/>
     <text x="30" y="10" font-family="Arial" font-size="10pt">DI1</text></g>
  <io><pin x="0" y="50" type="input" valuetype="boolean">1</pin>
      <pin x="100" y="50" type="output" valuetype="boolean">2</pin></io>
  <rect x="0" y="20" width="100" height="60" inside="true"/></symbol>)";

class Shown : public TLDInput
{
  public:
    // ClassName gives the kind its own name, and the other two overrides give it no options frame
    // and no code, so the element is only drawn.
    QString ClassName() const override { return QStringLiteral("Shown"); }
    TframeOptions* CreateOptionsFrame(pugi::xml_node) override { return nullptr; }
    QString GenerateCode(TCommandList&, TDeviceModel&) override { return {}; }

  protected:
    // The constructor is protected and TFlexControl is a friend, so Shown objects come only from
    // TFlexControl::Make, as in Place.
    friend class TFlexControl;
    Shown() = default;
};

TFlexControl* Place(TFlexDiagram& diagram, int column, int row)
{
    // Each element parses its own copy of the symbol into a local pugi document, which is
    // destroyed when Place returns.
    auto element = TFlexControl::Make<Shown>();
    pugi::xml_document document;
    document.load_string(Symbol);
    element->LoadSymbol(document.first_child());
    TFlexControl* placed = diagram.Add(std::move(element));
    // Grid cells are 100000 apart with a 5000 inset, so column 2, row 1 gives left 205000 and top
    // 105000.
    placed->SetLeft(5000 + column * 100000);
    placed->SetTop(row * 100000 + 5000);
    return placed;
}

void Join(TFlexDiagram& diagram, TFlexControl* a, QPoint pa, TFlexControl* b, QPoint pb)
{
    // Wires are inserted at index 0, while Place appends elements with Add.
    auto* wire = static_cast<TFlexConnector*>(diagram.Insert(0, TFlexControl::Make<TLDConnector>()));
    wire->SetOrthogonal(true);
    wire->BeginCapProp().SetValue(TFlexSchemeControl::MarkerCircle);
    wire->EndCapProp().SetValue(TFlexSchemeControl::MarkerCircle);
    // End 0 attaches to a at point pa, and end 1 attaches to b at point pb.
    wire->SetEnd(0, a, pa);
    wire->SetEnd(1, b, pb);
}

} // namespace

int main(int argc, char** argv)
{
    // The exit code is 2 for wrong usage, 1 when the PNG cannot be saved, and 0 otherwise.
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_diagram <out.png>\n");
        return 2;
    }
    // Qt chooses its platform plugin when QApplication is built, so offscreen has to be set before
    // that. A value that is already set is left alone.
    if (!std::getenv("QT_QPA_PLATFORM"))
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QApplication app(argc, argv);
    TFlexDiagram diagram;
    diagram.SetRowCount(4);
    diagram.SetColumnCount(5);
    // First sits in column 0, and second and parallel sit one above the other in column 2. This
    // gives two branches between first and the right rail.
    TFlexControl* first = Place(diagram, 0, 0);
    TFlexControl* second = Place(diagram, 2, 0);
    TFlexControl* parallel = Place(diagram, 2, 1);
    TFlexBorder* left = diagram.LeftRail();
    TFlexBorder* right = diagram.RightRail();
    // Each wire runs from point 1 of one side to point 0 of the next, rails included. First's
    // point 1 feeds both branches.
    Join(diagram, left, left->LinkPointPos(0), first, first->LinkPointPos(0));
    Join(diagram, first, first->LinkPointPos(1), second, second->LinkPointPos(0));
    Join(diagram, first, first->LinkPointPos(1), parallel, parallel->LinkPointPos(0));
    Join(diagram, second, second->LinkPointPos(1), right, right->LinkPointPos(0));
    Join(diagram, parallel, parallel->LinkPointPos(1), right, right->LinkPointPos(0));
    diagram.SetScale(150);
    // The image rendered at scale 150 is saved under the path given, decoded with the local 8-bit
    // encoding.
    return diagram.RenderDocument().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
