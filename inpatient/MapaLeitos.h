#pragma once
// The picture map of the wards and their beds: one row per active ward, one
// button per active bed showing its state, or that it is occupied, with the
// occupant in its hint. The ward registry and the bed occupation map show
// it. Rows and buttons are made once and laid out by layouts; every build
// renews each button's picture and hint.
#include <QtCore/QDate>
#include <QtCore/QHash>
#include <QtCore/QList>
#include <QtCore/QString>
#include <QtGui/QIcon>
#include <QtWidgets/QScrollArea>

class QBoxLayout;
class QFrame;
class QToolButton;
class QVBoxLayout;

namespace db {
class Database;
class Transaction;
}

namespace mapaLeitos {

// A bed as the map draws it.
struct Leito {
    int leito = 0;
    int ala = 0;
    QString nome;
    QString estado;
    qint64 ocupante = 0;   // LEITOS.CODIGOINT; 0 free
    QString paciente;
    QDate nascimento;
    QString sexo;
};

// A ward with its active beds, in the order the map shows them.
struct Ala {
    int ala = 0;
    QString nome;
    QList<Leito> leitos;
};

// The active wards (highest code first, as the shared ward list) with their
// active beds and occupants, in two statements.
QList<Ala> le(db::Database* banco, db::Transaction* tr);

// The picture of a bed state ("1" free ... any other reserved), or of an
// occupied bed with `ocupado`.
QIcon figuraEstado(const QString& estado, bool ocupado = false);
// The caption of a state on the legend.
QString nomeEstado(const QString& estado);
// The hint of a bed: its name, and for an occupied one the admission and patient.
QString dica(const Leito& l);

// The map's legend: each picture with its caption, in a row of `linha`.
void poeLegenda(QBoxLayout* linha, QWidget* dono);
// A title panel of the inpatient windows in the company's title colour.
void pintaTitulo(QWidget* w);

}  // namespace mapaLeitos

class TMapaLeitos : public QScrollArea {
    Q_OBJECT
public:
    explicit TMapaLeitos(QWidget* parent = nullptr);

    // Builds or renews the map from the wards given.
    void monta(const QList<mapaLeitos::Ala>& alas);
    // Reads and builds on the main database.
    void atualiza();

    QToolButton* botao(int leito) const { return m_botoes.value(leito); }
    QFrame* painel(int ala) const { return m_paineis.value(ala); }

private:
    QWidget* m_corpo = nullptr;
    QVBoxLayout* m_linhas = nullptr;
    QHash<int, QFrame*> m_paineis;
    QHash<int, QToolButton*> m_botoes;
};
