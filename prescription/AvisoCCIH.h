#pragma once
// "AvisoCCIH": the infection-control notice. Page "Medicamentos
// Dispensados" lists the controlled products issued by the stock in a
// period; page "Formulários de Autorização" lists the antimicrobial forms
// of a period, with or without the committee's opinion. Opened from the
// menu "Medicamentos Utilizados" and after login for users whose parameter
// AvisoCCIH is "S"; nothing is read until "Filtrar".
#include <QtCore/QDate>
#include <QtWidgets/QDialog>
#include <memory>

class QComboBox;
class QDateEdit;
class QRadioButton;
class QTableWidget;
class TFicha_CCIH;
class TListaCCIH;

namespace Ui {
class TAvisoCCIH;
}

class TAvisoCCIH : public QDialog {
    Q_OBJECT
public:
    explicit TAvisoCCIH(QWidget* parent = nullptr);
    ~TAvisoCCIH() override;

    // The condition line of the forms' query for the " Parecer" choice
    // (0 "Todos", 1 "Somente sem Parecer", 2 "Somente com Parecer").
    static QString LinhaParecer(int escolha);

    void w_IntervaloChange();
    void w_Intervalo2Change();
    // Page "Medicamentos Dispensados".
    void BotaoFiltrarClick();
    void BotaoImprimirClick();
    // Page "Formulários de Autorização".
    void BotaoFiltrar2Click();
    void BotaoImprimir2Click();

    QDateEdit *w_Data1 = nullptr, *w_Data2 = nullptr, *w_Data3 = nullptr, *w_Data4 = nullptr;
    QComboBox *w_Intervalo = nullptr, *w_Intervalo2 = nullptr;
    QRadioButton *ParecerTodos = nullptr, *ParecerSem = nullptr, *ParecerCom = nullptr;
    QTableWidget *GridDispensados = nullptr, *GridFormularios = nullptr;
    TListaCCIH* Lista() const { return m_lista.get(); }
    TFicha_CCIH* Ficha() const { return m_ficha.get(); }

private:
    std::unique_ptr<Ui::TAvisoCCIH> m_ui;
    std::unique_ptr<TListaCCIH> m_lista;
    std::unique_ptr<TFicha_CCIH> m_ficha;
};
