#pragma once
// "Drenar Exames": turns the exam and procedure items requested in the
// attendance's prescriptions (NOTAMED3) and intercurrence exam orders
// (EXAMES2) into account lines: procedure items (CPS2) of an outpatient or
// emergency attendance, procedure lines (INTER3) of the current treatment of
// an admission. A drained item is marked with its line's key and never
// drained again. A third page lists the attendance's laboratory and imaging
// items and opens their reports in the web report viewer.
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QUrl>
#include <QtCore/QVariantMap>
#include <QtWidgets/QDialog>
#include <functional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QTableWidget;
class TCad_CPS;

class TDrenarExames : public QDialog {
    Q_OBJECT
public:
    explicit TDrenarExames(QWidget* dono);

    enum Pagina { Prescricao = 0, Intercorrencia = 1, Laudos = 2 };

    // What activation does: number cleared, today's date, the current time
    // as start, the user.ini defaults, the current page's list, focus on the
    // professional.
    void FormActivate();
    // Loads the list of the current page (with the number when given).
    void carregaLista();
    // Leaving "Número": the list of that number; "Exame não cadastrado"
    // and the whole list when it has nothing.
    void StrCodExit();
    // Leaving "Código": false (the focus stays) for an unknown or inactive professional.
    bool w_ProfissionalExit();
    // "&Drenar". Returns the lines drained.
    int BitBtn1Click();
    // Double click on a prescription item / an intercurrence exam.
    int DBGrid2DblClick(int linha);
    int DBGrid3DblClick(int linha);
    // "Exibir laudo".
    void SpeedButton1Click();

    QTabWidget* PageControl1 = nullptr;
    QDateEdit* w_Data = nullptr;
    QLineEdit* w_Hora = nullptr;
    QLineEdit* w_Hora1 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QComboBox* w_UnidadeNegocio = nullptr;
    QCheckBox* ColetaInfo = nullptr;
    QLineEdit* StrCod = nullptr;
    QLineEdit* w_Profissional = nullptr;
    QLabel* Profissional = nullptr;
    QComboBox* cbTipo = nullptr;
    QLineEdit* wPesqExame = nullptr;
    QTableWidget* DBGrid2 = nullptr;
    QTableWidget* DBGrid3 = nullptr;
    QTableWidget* DBGrid4 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* SpeedButton1 = nullptr;

    // Opens the report viewer's address (tests replace it).
    std::function<void(const QUrl&)> abreEndereco;
    // The moment the lines take when no hour is typed (tests set it).
    std::function<QDateTime()> agora;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Contexto;
    bool contexto(Contexto& c, bool exigeProfissional);
    void preencheGrade(QTableWidget* g, const QList<QVariantMap>& linhas, const QStringList& campos);
    QList<QVariantMap> lePrescricoes(int numero, bool soPendentes);
    QList<QVariantMap> leIntercorrencias(int numero);
    void carregaLaudos();
    void carregaUnidades();
    QString tipoEscolhido() const;
    // One requested item into the account; false when the service check refused it.
    bool drenaItem(const Contexto& c, const QVariantMap& item, bool intercorrencia);
    int drenaLista(const Contexto& c, const QList<QVariantMap>& itens, bool intercorrencia);

    QList<QVariantMap> m_prescricoes;
    QList<QVariantMap> m_intercorrencias;
    QList<QVariantMap> m_laudos;
    QString m_enderecoLaudos;
};

namespace drenoexames {
// The "Drena Exames" buttons of the outpatient and inpatient account pages.
void Liga(TCad_CPS* janela);
}  // namespace drenoexames
