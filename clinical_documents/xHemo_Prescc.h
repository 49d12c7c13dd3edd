#pragma once
// "Prescrição de Hemodialise": the haemodialysis prescriptions of one
// attendance (PRESCRICAOHEMOD), each dialysis's settings on the page "Ficha"
// and all of them on "Lista", copied with one statement and printed on the
// prescription sheet followed by the nursing-history page.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TPRESCR_HEMOD;
}
namespace db {
class DataSet;
class DataSource;
}
namespace report {
struct Document;
}
namespace ui {
class RecordWindow;
}

class TPRESCR_HEMOD : public QWidget {
    Q_OBJECT
public:
    explicit TPRESCR_HEMOD(QWidget* parent = nullptr);
    ~TPRESCR_HEMOD() override;

    // The opener's step: the attendance's prescriptions, a pending change dropped.
    void Abre(int codigoCps);

    db::DataSet* PRESC_HEMOD = nullptr;
    // The attendance new prescriptions belong to.
    QString NumeroCPS;

    void PrimeiroClick();
    void AnteriorClick();
    void ProximoClick();
    void UltimoClick();
    // "COPIAR": a copy of the prescription shown, created by the user now; its key.
    int CopiarClick();
    void ImprimirClick();

    // Shows the print (the composite previewed, or the sheet printed when
    // `direto`); tests replace it.
    std::function<void(const report::Document&, bool direto)> mostraImpressao;

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

private:
    void estado();
    std::unique_ptr<Ui::TPRESCR_HEMOD> m_ui;
    db::DataSource* m_fonte = nullptr;
    ui::RecordWindow* m_registro = nullptr;
};

// The window of the run, created by the first call.
TPRESCR_HEMOD* PrescricaoHemodialise();
