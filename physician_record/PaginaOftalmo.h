#pragma once
// The eye examination of an attendance: visual acuity without and with
// correction, tonometry, refraction, keratoscopy, pachymetry and the
// descriptive texts, one row of CPSOFTALMO per attendance. The panel sits on
// the emergency page of the physician's record for ophthalmologists; typing
// into it starts the attendance's row when it has none.
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TPaginaOftalmo;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}

class TPaginaOftalmo : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaOftalmo(QWidget* parent = nullptr);
    ~TPaginaOftalmo() override;

    // The dataset follows the attendance of `fonte` (its CODIGOCPS).
    void ligaAtendimento(db::DataSource* fonte);
    // Opens the examination of the attendance when it is closed ("entering the panel").
    void PainelReceitaOftalmoEnter();
    // Saves a pending change (the editors' text first); true when something was saved.
    bool grava();
    // The ophthalmic text block of the attendance `codigoCps` (an earlier
    // one, for the previous-attendances summary); empty without a row. The
    // dataset returns to the attendance it followed afterwards, reopened
    // only when `reabre`.
    QString leituraoftalmo(double codigoCps, bool reabre);
    // "Imprimir": the glasses dialog for an ophthalmologist, else the record's document.
    void SpeedButton18Click();
    // What "Imprimir" shows (tests replace them).
    std::function<void()> mostraReceitaOculos;
    std::function<void()> imprimeDocumento;
    // True for a user whose emergency page carries the examination.
    static bool usuarioOftalmo();

    db::DataSet* CPSOFTALMO = nullptr;
    db::DataSource* xCPSOFTALMO = nullptr;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void CPSOFTALMOAfterInsert(db::DataSet& ds);
    void CPSOFTALMOAfterEdit(db::DataSet& ds);
    std::unique_ptr<Ui::TPaginaOftalmo> m_ui;
    db::DataSource* m_atendimento = nullptr;
};

// The blank form of the three descriptive texts.
QString FormularioOftalmoVazio();
// A one-letter examination kind expanded ("r": "Refração"); any other value unchanged.
QString ExpandeExameOftalmo(const QString& exame);
// The text block of an examination row (column -> value as text), each
// line ended by a line break.
QString TextoExameOftalmo(const std::function<QString(const char*)>& valor);
