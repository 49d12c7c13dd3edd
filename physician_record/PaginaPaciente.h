#pragma once
// The sub-page "Paciente" of the physician's record: the patient's own
// record and allergies ("Dados"), the family unit of the primary-care
// programme with its risk factors and housing record ("Unidade da
// Familia"), and the patient's image bank ("Imagens").
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class TBancoImagens;
class TPaginaAlergias;
namespace Ui {
class TPaginaPaciente;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}

// Short form of a marital status code ("1" "Solt", "2" "Cas.", "3" "Viu",
// "4" "Disq", anything else "Out").
QString EstadoCivilAbreviado(const QString& civil);
// The WHERE line of the family-unit list: by the insurer card ("unidadefamilia"
// = "1") or by the address.
QString WhereUnidadeFamilia(bool porCartao);

class TPaginaPaciente : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaPaciente(QWidget* parent = nullptr);
    ~TPaginaPaciente() override;

    // The tab "Dados" shows the window's patient record.
    void ligaRegistro(db::DataSource* registro);
    // A tab of the sub-page became current.
    void PageControl7Change();
    // "Gravar" and "Cancelar" of the family-unit tab.
    void ConfirmarMoradiaClick();
    void CancelarMoradiaClick();
    // The buttons follow the shared patient and the housing record.
    void xPacienteStateChange();
    // The patient whose family, housing and images the tabs show (the record's).
    std::function<int()> paciente;
    // Runs before a tab change (the window saves its per-patient record).
    std::function<void()> antesTrocarAba;

    TPaginaAlergias* Alergias = nullptr;
    db::Query* UndFamilia = nullptr;
    db::DataSource* xUndFamilia = nullptr;
    db::DataSet* Moradia = nullptr;
    db::DataSource* xMoradia = nullptr;
    TBancoImagens* BancoImagensPac = nullptr;
    Ui::TPaginaPaciente* form() const { return m_ui.get(); }

private:
    void abreFamilia();
    void fechaFamilia();
    // Saves what the family-unit tab holds (patient and housing) in one commit.
    void gravaFamilia();
    void mostraComodos();

    std::unique_ptr<Ui::TPaginaPaciente> m_ui;
    QWidget* m_abaAnterior = nullptr;
    bool m_moradiaAlterada = false;
    bool m_abrindoMoradia = false;
};
