#pragma once
// "Consulta de Clientes/Fornecedores": picks one row of the stock
// database's clients and suppliers (CADASTRO) by part of the company name,
// the trade name, the CNPJ or the CPF. The list is searched again once the
// typing has paused for a little over a second (the first 25 by name),
// restricted to active rows and to clients or suppliers when asked.
//
// A caller: sets the kind into Label3 ("Fornecedor"), may choose "Ambos"
// (primeiroFiltro), calls ShowFornecedor(); on 1 reads Query1FORNECEDOR()
// and Query1CGC() (the list stays on the chosen row).
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>
#include <optional>

class QButtonGroup;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;

namespace Ui {
class TConsultaFor;
}
namespace busca {
class Digitacao;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

namespace consultafor {

// How a typed text is searched: by document (CNPJ or CPF) when its first two
// characters, trimmed, are digits only; by name or trade name otherwise.
// `padrao` is bound to the LIKE: the text with ".", "/" and "-" taken out
// (document) or without its trailing blanks (name), within "%...%".
struct Filtro {
    bool documento = false;
    QString padrao;
};
Filtro filtro(const QString& digitado);
// The CNPJ/CPF column: "99.999.999/9999-99", "999.999.999-99", both joined
// by "|", or empty; a blank field counts as absent.
QString CnpjCpf(const QString& cgc, const QString& cpf);
// The client type's label ("1-DESKTOP" ...), empty for any other value.
QString TipoCliente(const QVariant& tipo);

}  // namespace consultafor

class TConsultaFor : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaFor(QWidget* parent = nullptr);
    ~TConsultaFor() override;

    // Shows the window modally with the search in capitals; 1 when a row
    // was chosen.
    int ShowFornecedor();
    // The same, the search's case left as typed.
    int ShowModalParts();
    // Searches the list again for the typed text and the filters.
    void Busca();
    // The chosen row; 0 and empty without one.
    int Query1FORNECEDOR() const { return m_fornecedor; }
    QString Query1CGC() const { return m_cgc; }
    // The type filter on "Ambos".
    void primeiroFiltro();

    QLabel* Label3 = nullptr;
    QLineEdit* w_Busca = nullptr;
    QCheckBox* SomenteAtivos = nullptr;
    QWidget* w_filtro = nullptr;
    QRadioButton* w_filtroAmbos = nullptr;
    QRadioButton* w_filtroCliente = nullptr;
    QRadioButton* w_filtroFornecedor = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    db::Query* Query1 = nullptr;
    busca::Digitacao* digitacao() const { return m_digitacao; }

public Q_SLOTS:
    void done(int r) override;

Q_SIGNALS:
    void buscaFeita();

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void FormActivate();
    void moveLista(int passo);
    int mostra(bool maiusculas);

    std::unique_ptr<Ui::TConsultaFor> m_ui;
    db::DataSource* m_fonte = nullptr;
    busca::Digitacao* m_digitacao = nullptr;
    QButtonGroup* m_tipos = nullptr;
    int m_fornecedor = 0;
    QString m_cgc;
    bool m_ativando = false;
};

TConsultaFor* ConsultaFor();
// The SUS CNPJ of an account line (the attendance's and the surgical
// bulletin's procedures): the lookup on "Ambos", a typed letter beginning
// the search; the chosen row's CGC without blanks, or nothing without a choice.
std::optional<QString> ConsultaForCnpjSus(const QString& inicial = QString());
