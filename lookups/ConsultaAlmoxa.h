#pragma once
// One lookup for the small lists of the stock database, chosen by a kind:
// active substances, product groups, sub-groups of the current group, cost
// centres, units of measure, product locations of a stock and standard
// products.
//
// A caller: sets Label3 to the kind ("CCUSTO" for cost centres), optionally
// `texto` (the initial search), calls ShowModalParts (or the kind's own
// entry point) and, on 1, reads the kind's property (CCUSTO(), ...).
// Writing a property does nothing.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace Ui {
class TConsultaAlmoxa;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}
namespace busca {
class Digitacao;
}

class TConsultaAlmoxa : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaAlmoxa(QWidget* parent = nullptr);
    ~TConsultaAlmoxa() override;

    int SUB_CODIX() const { return inteiro("SUB_CODIX"); }
    int Grupo() const { return inteiro("A_GRUPO"); }
    int Grupo1() const { return inteiro("CODIGOANT"); }
    int CCUSTO() const { return inteiro("CCUSTO"); }
    int Medidas() const { return inteiro("UNIDADE"); }
    int LocalizaProd() const { return inteiro("SEQUENCIA"); }
    int ProdutoPadrao() const { return inteiro("NUMERO"); }
    void setSUB_CODIX(int) {}
    void setGrupo(int) {}
    void setGrupo1(int) {}
    void setCCUSTO(int) {}
    void setMedidas(int) {}
    void setLocalizaProd(int) {}

    int ShowModalParts();
    int ShowSUBSTANCIAS();
    int ShowGrupo();
    int ShowGrupo1();
    int ShowCCusto();
    int ShowMedidas();
    int ShowLocalizaProd();
    int ShowProdPadrao();

    void Busca();

    QString texto;
    QLabel* Label3 = nullptr;
    QLabel* NumEstoque = nullptr;
    QLineEdit* w_Busca = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    db::Query* Query1 = nullptr;
    busca::Digitacao* digitacao() const { return m_digitacao; }

Q_SIGNALS:
    void buscaFeita();

public Q_SLOTS:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    struct Tipo;
    static const Tipo* tipo(const QString& chave);
    int inteiro(const char* campo) const;
    int mostraProprio(const char* chave);
    void monta(const Tipo& t);
    void colunas(const Tipo& t, bool proprio);
    void ativa();
    void reabre();
    void ordena(int coluna);
    void moveLista(int passo);

    std::unique_ptr<Ui::TConsultaAlmoxa> m_ui;
    db::DataSource* m_fonte = nullptr;
    busca::Digitacao* m_digitacao = nullptr;
};

TConsultaAlmoxa* ConsultaAlmoxa(QWidget* opener = nullptr);
