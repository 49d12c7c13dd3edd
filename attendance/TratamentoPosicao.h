#pragma once
// The page "Posição" of the treatment data window: who has taken the
// treatment's account in hand and when, newest first. A user takes it by
// confirming himself with his password; the log only grows.
#include <QtWidgets/QWidget>
#include <functional>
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

    // A user confirms himself with his password (the signature confirmation,
    // `proposto` offered first): the code of the user who did, 0 when
    // cancelled. The main window installs it; unset, nobody confirms.
    static std::function<int(int proposto)>& ConfirmaAssinatura();

private:
    std::unique_ptr<Ui::TratamentoPosicao> m_ui;
    db::DataSource* m_fonte = nullptr;
};
