#pragma once
// Pick list of the treatment protocols by title, at most 18 from the
// search position; the typed text is bound.
#include <QtCore/QString>
#include <QtWidgets/QDialog>
#include <memory>

class QLineEdit;
class QTimer;

namespace Ui {
class TConsultaProtocolos;
}
namespace db {
class Query;
}
namespace ui {
class DBGrid;
}

class TConsultaProtocolos : public QDialog {
    Q_OBJECT
public:
    explicit TConsultaProtocolos(QWidget* parent = nullptr);
    ~TConsultaProtocolos() override;

    // Opens the list from the first title and shows the dialog modally (1 = OK).
    int ShowCid10();
    // The same preparation, for tests that show the dialog themselves.
    void preparaLista();
    // The number of the current protocol as text; empty without a row.
    QString CID10() const;
    // Runs the search now (the timer runs it after a pause in typing).
    void Busca();

    QString TeclaInicial;
    QLineEdit* w_Busca = nullptr;
    ui::DBGrid* DBGrid1 = nullptr;
    QTimer* Timer1 = nullptr;
    db::Query* Protocolos = nullptr;

public Q_SLOTS:
    void done(int r) override;

protected:
    void showEvent(QShowEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    std::unique_ptr<Ui::TConsultaProtocolos> m_ui;
    int m_tiques = 0;
    bool m_pendente = false;
};
