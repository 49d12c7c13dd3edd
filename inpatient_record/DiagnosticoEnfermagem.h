#pragma once
// "Diagnóstico": the nursing diagnoses of the record's attendance (table
// PRESC_ENF_NOVA). A diagnosis is a top-level record-form group of type
// "E"; its questions are answered in the record-questionnaire frame, the
// answers kept under the diagnosis row's INDICE. A row is changed or
// deleted only by its author, from the buttons or typing in the grid
// alike. The sheet prints the attendance's diagnoses (all, the selected
// ones or the current one) with their answers; the cloud signer signs the
// current one's PDF.
#include <QtCore/QList>
#include <QtCore/QPair>
#include <QtCore/QString>
#include <QtWidgets/QWidget>
#include <functional>

namespace db {
class DataSet;
class DataSource;
class Transaction;
}
namespace report {
struct Document;
class Report;
}
namespace ui {
class DBGrid;
}
class TFrProntuarios;
class QCheckBox;
class QLabel;
class QPushButton;

class TDiagnosticoEnf : public QWidget {
    Q_OBJECT
public:
    // `atendimento` gives the number in the record's header (empty: none).
    TDiagnosticoEnf(db::Transaction* transacao, std::function<QString()> atendimento, QWidget* parent = nullptr);
    ~TDiagnosticoEnf() override;

    db::DataSet* DiagnosticoEnf = nullptr;
    db::DataSource* xDiagnosticoEnf = nullptr;
    ui::DBGrid* DBGrid17 = nullptr;
    TFrProntuarios* FrProntuarios1 = nullptr;

    // Reads the attendance's diagnoses (the tab shown); closes them otherwise.
    void abre();
    void fecha();

    void Btn1DClick();   // "Incluir"
    void Btn2DClick();   // "Alterar": the author only; another's row: nothing
    void Btn3DClick();   // "Excluir Registro": likewise
    void Btn4DClick();   // "Gravar"
    void Btn5DClick();   // "Cancelar"
    // The diagnosis chosen for the current row (ellipsis or F1 in the grid).
    void escolheDiagnostico();
    // Double click: the current row's questionnaire in the frame.
    void DBGrid17DblClick();
    // "Print": previews the sheet; `assinando`: also writes the current
    // row's PDF into the record folder first. False when nothing was printed.
    bool BitBtn12Click(bool assinando = false);
    // "Assinar": the cloud signer's page for the current diagnosis's PDF.
    void assinarClick();
    void xDiagnosticoEnfStateChange();

    // The diagnosis's name: the top-level group "E" of that key, else empty.
    static QString NomeDiagnostico(int grupo);
    // The rows the sheet prints (INDICE, DIAGNOSTICO): every row with
    // "Todos", else the grid's selection, else the current row.
    QList<QPair<int, int>> linhasAImprimir();
    // The sheet of these rows of the attendance.
    static void MontaFicha(report::Report& r, const QString& atendimento, const QList<QPair<int, int>>& linhas);
    // The patient's address as the sheet prints it: street, then ", " and the
    // number, the complement and the district when there, then " - " and the city.
    static QString Endereco(const QString& rua, const QString& numero, const QString& complemento, const QString& bairro,
                            const QString& cidade);

    // Replaced by tests: the lookup (the group chosen, 0 for none), the preview and the signer's page.
    std::function<int()> escolhe;
    std::function<void(const report::Document&)> mostraFicha;
    std::function<void(const QString& nome)> abreAssinador;

    template <class T>
    T* controle(const char* nome) const { return findChild<T*>(QLatin1String(nome)); }

private:
    void criaDataset();
    void criaTela();
    bool doAutor() const;

    db::Transaction* m_transacao;
    std::function<QString()> m_atendimento;
    QLabel* m_titulo = nullptr;
};
