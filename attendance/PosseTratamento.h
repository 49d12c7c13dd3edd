#pragma once
// The page "Posição" of the treatment data window: who took responsibility
// for the treatment's account and when (table POSSE, newest first), and the
// command by which a user takes it, confirmed with his own password.
#include <QtWidgets/QWidget>

class QLineEdit;
class QTabWidget;
class QPushButton;

namespace db {
class Query;
}

class TFrPosseTratamento : public QWidget {
public:
    explicit TFrPosseTratamento(QWidget* parent = nullptr);

    // Reads the log of the current treatment of the shared Inter2 (the
    // page is shown) or closes it (another page is).
    void abre();
    void fecha();
    // "Assumir Responsabilidade pelo Tratamento".
    void BitBtn3Click();

    db::Query* Posse = nullptr;
    QLineEdit* w_NomeTratamento = nullptr;
    QPushButton* BitBtn3 = nullptr;
};

namespace posse {

// Adds the page "Posição" to the treatment window's page control; its list
// is read when the page is chosen and closed when another one is.
void Liga(QTabWidget* paginas);

}  // namespace posse
