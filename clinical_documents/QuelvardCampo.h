#pragma once
// "Atendimento Médico": one text field of a record at full size. The opener
// binds DataSource to its dataset and DbMemo1 to the field, titles Panel1 and
// shows it without waiting. Confirmar saves the row and closes; Cancelar
// drops the change and closes.
#include <QtWidgets/QDialog>
#include <memory>

class QLabel;
class QPushButton;

namespace Ui {
class TQuelvardCampo;
}
namespace db {
class DataSource;
}
namespace ui {
class DBRichEdit;
}

class TQuelvardCampo : public QDialog {
    Q_OBJECT
public:
    explicit TQuelvardCampo(QWidget* parent = nullptr);
    ~TQuelvardCampo() override;

    void BotaoConfirmarClick();
    void BotaoCancelarClick();

    db::DataSource* DataSource = nullptr;
    ui::DBRichEdit* DbMemo1 = nullptr;
    QLabel* Panel1 = nullptr;
    QPushButton* BotaoConfirmar = nullptr;
    QPushButton* BotaoCancelar = nullptr;

private:
    std::unique_ptr<Ui::TQuelvardCampo> m_ui;
};
