#pragma once
// The billing materials and medicines lookup ("Consulta Produtos"): the
// active items of the mat/med catalogue by name, with the insurer's price
// on demand ("Mostrar Valores") and the generics filter. Reads the main
// database.
//
// A caller: sets TeclaInicial (the letter typed, or empty) before every
// opening, calls ShowMatMed and, on 1, reads CodigoMM. Writing CodigoMM
// does nothing.
#include <QtCore/QDateTime>
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace Ui {
class TConsultaMatMed2;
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

class TConsultaMatMed2 : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaMatMed2(QWidget* parent = nullptr);
    ~TConsultaMatMed2() override;

    int CodigoMM() const;
    void setCodigoMM(int) {}

    int ShowMatMed();
    int ShowModalParts() { return ShowMatMed(); }

    // The price of one unit of an item for the insurer on which the shared
    // data module stands, at the date, rounded to cents: the account's own
    // pricing, so that the list shows what a line would be charged. An item
    // without a price (or blocked for the insurer) is 0.
    static double CalcMatMed(int codigomm, const QDateTime& data);

    void Busca();

    QString TeclaInicial;

    QLineEdit* w_Busca = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* w_BuscaParcial = nullptr;
    QCheckBox* cbGenerico = nullptr;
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
    void ativa();
    void reabre();
    void ordena(int coluna);
    void moveLista(int passo);
    QString generico() const;

    std::unique_ptr<Ui::TConsultaMatMed2> m_ui;
    db::DataSource* m_fonte = nullptr;
    busca::Digitacao* m_digitacao = nullptr;
};

TConsultaMatMed2* ConsultaMatMed2(QWidget* opener = nullptr);
