#pragma once
// Helpers shared by the source files of the attendance record window.
#include <QtCore/QDate>
#include <QtCore/QEvent>
#include <QtCore/QString>
#include <functional>
#include <initializer_list>
#include <utility>

class QAbstractButton;
class QComboBox;
class QGroupBox;
class QWidget;
class TCad_CPS;

namespace db {
class DataSet;
class Query;
}

namespace cadcps {

// The shared CPS1 statement names its table CPS1; a filter line written with
// the alias C ("WHERE C.CODIGOCPS=n") is read as the same filter.
void aceitaFiltroComAlias(db::DataSet* cps1);
// A combo box over a CPS1 column: the item whose data is the stored value is
// shown; choosing an item writes its data (the row goes to edit first). A
// stored number is compared without its decimals ("1.0" shows item "1")
// unless `comoTexto`: a code such as "007" is then compared as it stands.
void ligaComboCodigo(TCad_CPS* janela, QComboBox* combo, const QString& campo, bool comoTexto = false);
// A group of radio buttons over a CPS1 column, each with its stored value.
void ligaGrupo(TCad_CPS* janela, QGroupBox* grupo, const QString& campo,
               std::initializer_list<std::pair<QAbstractButton*, const char*>> botoes);
// Runs `fn` when the edit loses the focus, after it wrote what was typed.
void aoSair(QWidget* edit, std::function<void()> fn);
// Runs `fn` when the control takes the focus.
void aoEntrar(QWidget* controle, std::function<void()> fn);
// Runs `fn` on each event of the type the control gets; true from it takes the event.
void aoEvento(QWidget* controle, QEvent::Type tipo, std::function<bool(QEvent*)> fn);
// Items "key-description" with the key as data, from an open query; the key
// alone without a description column.
void preencheLista(QComboBox* combo, db::Query* q, const QString& chave, const QString& descricao);
// Items of a coded list; the data of each is the code that begins it.
void poeItens(QComboBox* combo, const QStringList& itens);
// The coded lists of the window that depend on its parameters.
void criaListasCodificadas(TCad_CPS* janela);
// An account line put into editing just before a lookup writes it: a new
// line on an empty account, nothing when it is already being typed.
void editaLinhaConta(db::DataSet* linhas);
// Whole years at the date.
int idade(const QDate& nascimento, const QDate& dia);
// Paints the header in the colour of the attendance type: navy for an
// outpatient visit, dark red for an emergency, green for the others.
void pintaCabecalho(QWidget* topo, int tipo);

}  // namespace cadcps
