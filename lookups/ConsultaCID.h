#pragma once
// Picker of a CID-10 diagnosis: the whole classification searched by
// description, the user's favourite codes (kept here), the codes the
// insurer's table accepts with the current account procedure, and the
// treatment protocols of the chosen code. Typed texts are bound (:BUSCA).
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;
class QTimer;

namespace Ui {
class TConsultaCID;
}
namespace db {
class DataSource;
class Query;
}
namespace ui {
class DBGrid;
}

class TConsultaCID : public QDialog {
    Q_OBJECT
public:
    enum { Escolheu = 1, Abandonou = 2 };

    explicit TConsultaCID(QWidget* parent = nullptr);
    ~TConsultaCID() override;

    // Rebuilds the general list from the start and shows the dialog modally.
    int ShowCid10();
    // The same preparation, for callers (and tests) that show the dialog themselves.
    void preparaLista();

    // The chosen code: of the general list on its tab, of the favourites on
    // theirs, of the protocols on theirs (also setting `protocolo`); on the
    // compatible tab, the compatible row's code. Empty without a row.
    QString CID10();
    // Positions the list of the active tab on the code.
    void setCID10(const QString& codigo);

    // Runs the search now (the timer runs it after a pause in typing).
    void Busca();
    // Adds the current code of the general list to the user's favourites;
    // a code not in the classification is refused with "Cid-10 não cadastrado.".
    void BotaoFavoritoClick();
    // A favourite typed in by code (the favourites grid): the same check.
    bool adicionaFavorito(const QString& codigo);

    QString usuario;
    QString TeclaInicial;
    int protocolo = 0;
    QString CID100;

    QLineEdit* w_Busca = nullptr;
    QTabWidget* PageControl1 = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    ui::DBGrid* DBGrid2 = nullptr;
    ui::DBGrid* DBGrid3 = nullptr;
    ui::DBGrid* DBGrid4 = nullptr;
    QPushButton* BitBtn1 = nullptr;
    QPushButton* BitBtn2 = nullptr;
    QPushButton* BotaoFavorito = nullptr;
    QTimer* Timer1 = nullptr;
    db::Query* CID = nullptr;
    db::Query* CIDProf = nullptr;
    db::Query* CidProc = nullptr;
    db::Query* Protocolos = nullptr;

Q_SIGNALS:
    void buscaFeita();

public Q_SLOTS:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void tique();
    void mudouAba(int aba);
    void abreFavoritos(const QString& desde);
    static QString campoAtual(db::Query* q, const char* nome);

    std::unique_ptr<Ui::TConsultaCID> m_ui;
    int m_tiques = 0;
    bool m_pendente = false;
};

TConsultaCID* ConsultaCID();
