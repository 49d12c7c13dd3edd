#pragma once
// The page "Posição" of the treatment data window: who has taken the
// treatment's account in hand and when, newest first. A user takes it by
// confirming himself with his password; the log only grows.
#include <QtWidgets/QWidget>
#include <memory>

class QPushButton;
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}
namespace Ui {
class TratamentoPosicao;
}

class TFrPosicao : public QWidget {
public:
    explicit TFrPosicao(QWidget* parent = nullptr);
    ~TFrPosicao() override;

    // The log of the current treatment of Inter2 (opened while the page shows).
    db::Query* Posse = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QPushButton* BitBtn3 = nullptr;

    void Abre();
    void Fecha();
    // "Assumir Responsabilidade pelo Tratamento".
    void BitBtn3Click();

private:
    std::unique_ptr<Ui::TratamentoPosicao> m_ui;
    db::DataSource* m_fonte = nullptr;
};
