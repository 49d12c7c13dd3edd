#pragma once
// "Mostra Mensagens Recebidas": the logged user's received messages, the
// body and attachments of the one chosen; ticking "Lida" marks a message
// read (committed at once), which also stops its sender from changing it.
#include <QtWidgets/QDialog>

class QCheckBox;
class QPlainTextEdit;
class QTabWidget;
class TBancoImagens;
namespace db {
class DataSet;
class DataSource;
}
namespace ui {
class CheckDBGrid;
}

class TMostraMensagemCarta : public QDialog {
    Q_OBJECT
public:
    explicit TMostraMensagemCarta(QWidget* parent = nullptr);
    ~TMostraMensagemCarta() override;

    // Reads the list again (only unread ones while the box is ticked).
    void Abre();

    db::DataSet* Mensagens = nullptr;
    db::DataSource* xMensagens = nullptr;
    ui::CheckDBGrid* Grade = nullptr;
    QCheckBox* SomenteNaoLidas = nullptr;
    QPlainTextEdit* Corpo = nullptr;
    QTabWidget* Abas = nullptr;
    TBancoImagens* Anexos = nullptr;

private:
    void mostraAtual();
};
