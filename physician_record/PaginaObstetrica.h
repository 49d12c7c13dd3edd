#pragma once
// The page "Aval. Obstetrica" of the physician's record: the record of an
// obstetric emergency. Signs, examination, diagnosis, CID, the requested
// procedure and the high-risk mark are the attendance's (CPS1); the
// obstetric data are the childbirth row of the attendance (CPSPARTO,
// TDadosCPSMED).
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

class TConsultaFrases2;
namespace Ui {
class TPaginaObstetrica;
}
namespace db {
class DataSource;
}

class TPaginaObstetrica : public QWidget {
    Q_OBJECT
public:
    explicit TPaginaObstetrica(QWidget* parent = nullptr);
    ~TPaginaObstetrica() override;

    // The attendance's controls follow `fonte` (the record's CPS1).
    void ligaAtendimento(db::DataSource* fonte);
    // The page became active: the childbirth row of the attendance is read
    // (a new one started when it has none; left untouched, it is dropped).
    void abre();
    void fecha();
    bool grava();

    // "Busca CID do Paciente".
    void SpeedButton3Click();
    // F1 in the CID field: the CID-10 lookup, written into the field shown.
    void DBEdit108KeyDown();
    // "Limpar Data" of "DPP:", "DPP p/ USG:", "DUM:" and "Última menstruação:".
    void limpaData(const char* campo);
    // "Busca Cod. Principal": the requested procedure, its public-system group first.
    void SBPrincipalClick();
    // "Buscar Cid por Procedimento": a diagnosis allowed for the main procedure.
    void SB_PesqCidProcClick();
    // F1 released in "Principais Sinais e Sintomas Clinicos": a standard
    // phrase fills the attendance's parts it holds.
    void DBRichEdit37KeyUp();

    // The patient's diagnosis chosen in the picker (empty: none). Tests replace it.
    std::function<QString()> escolheCidPaciente;
    // The CID-10 lookup's choice (empty: none). Tests replace it.
    std::function<QString()> escolheCid;
    // The procedure lookup's choice as group + code (empty: none). Tests replace it.
    std::function<QString()> escolheProcedimento;
    // The diagnosis lookup by procedure for the given code (empty: none). Tests replace it.
    std::function<QString(const QString& principal)> escolheCidProcedimento;
    // Shows the phrase lookup and gives its result. Tests replace it.
    std::function<int(TConsultaFrases2&)> mostraFrases;

protected:
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    double atendimento() const;
    std::unique_ptr<Ui::TPaginaObstetrica> m_ui;
    db::DataSource* m_atendimento = nullptr;
    // A row the page started itself, and whether the user has written in it since.
    bool m_iniciando = false;
    bool m_tocado = false;
    TConsultaFrases2* m_frases = nullptr;
};
