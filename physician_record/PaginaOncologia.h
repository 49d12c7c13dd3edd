#pragma once
// The page "Oncologia" of the physician's record: the oncology records of an
// attendance (CPSONCO: a first consultation "P" or subsequent ones "S"),
// the patient's list of records ("Prescrições") and the chemotherapy and
// pre-medication drugs of the record chosen there (CPSONCOITENS).
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <memory>

namespace Ui {
class TPaginaOncologia;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}

class TPaginaOncologia : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaOncologia(QWidget* parent = nullptr);
    ~TPaginaOncologia() override;

    void ligaAtendimento(db::DataSource* fonte);
    // The page became the active page: the attendance's records are read.
    void abre();
    // The page was left: a record being written is saved (an untouched new one dropped).
    void fecha();
    bool grava();

    void PageControl9Change();
    void DBGrid15DblClick();
    void IncluirQClick();
    void AlterarQClick();
    void ExcluirQClick();
    void ConfirmarQClick();
    void NaoConfirmarQClick();

    db::DataSet* CPSONCO = nullptr;
    db::Query* prescquimio = nullptr;
    db::DataSet* CPSOncoItens = nullptr;
    db::DataSource* xCPSOnco = nullptr;
    // The kind new records take ("S" after "Incluir").
    QString marca;

private:
    void criaRegistros();
    void criaItens();
    void filtra(const QString& linhaFiltro, const QVariant& valor, const QString& tipo);
    void xCPSOncoStateChange();
    double atendimento() const;
    int paciente() const;
    std::unique_ptr<Ui::TPaginaOncologia> m_ui;
    db::DataSource* m_atendimento = nullptr;
    db::DataSource* xPrescQuimio = nullptr;
    db::DataSource* xCPSOncoItens = nullptr;
    bool m_mudandoPagina = false;
    // A first consultation the page started itself, and whether it was written in since.
    bool m_iniciando = false;
    bool m_tocado = false;
};

// The drugs the "Droga" column offers (any other text may be typed).
const QStringList& DrogasOncologia();
