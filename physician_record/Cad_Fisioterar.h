#pragma once
// "Solicitação de Fisioterapia (Pacientes Internados)": the physiotherapy
// reports of inpatient attendances (FISIOTERAPIA), one shown at a time and
// moved through by number, and the service's work lists: the inpatients in
// their beds, the beds of each ward, and the physiotherapy items the
// prescriptions of a day ask for (NOTAMED6), by ward.
#include <QtCore/QDate>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>

namespace Ui {
class TCad_Fisioterar;
}
namespace db {
class DataSet;
class DataSource;
class Query;
}  // namespace db

class TCad_Fisioterar : public QWidget {
    Q_OBJECT
public:
    explicit TCad_Fisioterar(QWidget* parent = nullptr);
    ~TCad_Fisioterar() override;

    db::DataSet* Fisioterapia = nullptr;
    db::Query* LeitoPac = nullptr;
    db::Query* Alas = nullptr;
    db::Query* Leitos = nullptr;
    db::Query* Prescricao = nullptr;

    // Navigation: each loads one report by its number.
    void PrimeiroRegistro();
    void UltimoRegistro();
    void RegistroAnterior();
    void ProximoRegistro();
    // Loads report `numero`; "Registro não Encontrado!" and the last report when there is none.
    void IrPara(int numero);
    // "Busca pelo Codigo   F6": asks the number.
    void BuscaCodigo();
    void IncluirClick();
    void AlterarClick();
    void GravarClick();
    void CancelarClick();
    void ExcluirClick();
    // The attendance lookup; the chosen attendance goes into the report.
    void BuscaProntuario();
    std::function<double()> escolheAtendimento;   // tests: 0 for none
    // The patient's name beside the attendance.
    QString NomePaciente() const;
    void DataSourceStateChange();

    // Requests of the calendar's day: `dia` as a calendar click (attendances
    // not yet discharged, total recounted), a ward (0: all, as "Todos").
    void SolicitacoesDoDia(const QDate& dia);
    void SolicitacoesDaAla(int ala);
    void SolicitacoesTodas();
    // Turning to the requests tab: every attendance of the day.
    void AbreSolicitacoes();
    int TotalSolicitacoes() const { return m_total; }
    // A title click on the inpatient list: ordered by that column, the
    // direction turned at each click.
    void OrdenaPacientes(const QString& campo);
    // Activation: wards, beds and inpatients again; the calendar on today.
    void AbreListas();

protected:
    void showEvent(QShowEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool carrega(const QString& condicao, const QVariant& numero = QVariant());
    int numeroAtual() const;
    void mostraRegistro();
    void gravaCampos();
    void filtraSolicitacoes(const QString& dia, const QString& ala);

    std::unique_ptr<Ui::TCad_Fisioterar> m_ui;
    db::DataSource* m_fonte = nullptr;
    bool m_mostrando = false;
    int m_total = 0;
    int m_alaFiltro = 0;
};
