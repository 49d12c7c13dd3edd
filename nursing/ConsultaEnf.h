#pragma once
// The nursing consultation of an attendance: the questions of a
// questionnaire (ENQUETE rows of one PUBLICO, nursing sector) answered with
// one of their standard answers or a typed one, and one observation text.
// TConsultaEnf is the frame a host places; TConsultaEnfermagem is the menu's
// window holding it on the "CONSULTA ENFERMAGEM" questionnaire.
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>
#include <functional>
#include <optional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class TRelConsultaEnf;
namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class DBGrid;
class DBRichEdit;
class RecordWindow;
}

class TConsultaEnf : public QWidget {
    Q_OBJECT
public:
    explicit TConsultaEnf(QWidget* parent = nullptr);
    ~TConsultaEnf() override;

    // The questionnaire, written by the host in upper case.
    QString publico;

    db::DataSet* ConsultaEnf = nullptr;
    db::DataSource* xConsultaEnf = nullptr;
    db::DataSet* ConsultaEnf2 = nullptr;
    db::DataSource* xConsultaEnf2 = nullptr;
    ui::DBGrid* GradePerguntas = nullptr;
    QCheckBox* Observacoes = nullptr;
    QGroupBox* GrupoObs = nullptr;
    ui::DBRichEdit* MemoObs = nullptr;
    QLabel* NomePaciente = nullptr;
    QPushButton* SpeedButton1 = nullptr;
    QPushButton* BotaoCodigo = nullptr;
    QPushButton* SB2 = nullptr;          // "Busca Prontuário"
    QPushButton* Imprimir3 = nullptr;    // the print of the attendance's consultations
    TRelConsultaEnf* RelConsultaEnf = nullptr;   // made at the first print
    ui::RecordWindow* estado = nullptr;

    // The consultations of an attendance; one is made, with its questions,
    // when it has none (`pac` its patient).
    void abreAtendimento(double cps, double pac);
    // "Busca pelo Mapa de Ocupação".
    void SpeedButton1Click();
    // "Busca pelo Codigo da Consulta": the consultation of that number, among its attendance's.
    void BotaoCodigoClick();
    // "Busca Prontuário": the consultations of an attendance chosen on the lookup.
    void SB2Click();
    // Previews every consultation of the attendance of the one shown.
    void Imprimir3Click();
    void IncluirClick();
    void AlterarClick();
    void ExcluirClick();
    void ConfirmarClick();
    void CancelarClick();
    // The questions of the questionnaire added to a consultation (in its order).
    void CarregaPerguntasConsulta(const QVariant& consulta);
    // The standard answers of a question (the "CONSULTA ENFERMAGEM" questionnaire's).
    static QStringList CarregaRespostasPadrao(const QString& pergunta);
    // The attendance shown; 0 for none.
    double atendimento() const { return m_cps; }

    // The bed map's choice (tests replace it): the attendance (0 or less for none) and its patient.
    std::function<double(double& pac)> escolheNoMapa;
    // The record lookup's choice (tests replace it): the attendance, 0 for none.
    std::function<qint64()> escolheAtendimento;

protected:
    void showEvent(QShowEvent* e) override;

private:
    void novaConsulta(double cps, double pac);
    void reabre(double cps, const QVariant& consulta = QVariant());
    void respostasDaLinha();
    double m_cps = 0;
};

class TConsultaEnfermagem : public QWidget {
    Q_OBJECT
public:
    explicit TConsultaEnfermagem(QWidget* parent = nullptr);
    TConsultaEnf* Frame = nullptr;
};
