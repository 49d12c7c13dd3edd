#include <QtCore/QAbstractItemModel>
#include <QtCore/QEvent>
#include <QtCore/QList>
#include <QtCore/QObject>
#include <QtCore/QRegularExpression>
#include <QtCore/QSignalBlocker>
#include <QtCore/QStringList>
#include <QtCore/QVariant>
#include <QtGui/QStandardItem>
#include <QtGui/QStandardItemModel>
#include <QtGui/QFocusEvent>
#include <QtWidgets/QAbstractButton>
#include <QtWidgets/QApplication>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QGroupBox>
#include <QtWidgets/QWidget>
#include <algorithm>
#include <memory>

#include "attendance/Cad_CPS.h"
#include "attendance/Cad_CPSInterno.h"
#include "core/Datas.h"
#include "data/CamposRegra.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Event.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/ChoiceButtons.h"
#include "platform/ui/Colors.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/ErrorHandler.h"

namespace {

// True when the focus goes to a popup of the control itself (a combo's list).
bool cadCpsListaPropria(QObject* controle, const QFocusEvent* e)
{
    if (e->reason() == Qt::PopupFocusReason) return true;
    for (QObject* p = QApplication::activePopupWidget(); p; p = p->parent())
        if (p == controle) return true;
    return false;
}

// Runs a function on one event type of a watched object.
class CadCpsFiltroEvento : public QObject {
public:
    CadCpsFiltroEvento(QObject* alvo, QEvent::Type tipo, std::function<void()> fn) : QObject(alvo), m_tipo(tipo), m_fn(std::move(fn))
    {
        alvo->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override
    {
        if (e->type() == m_tipo) {
            // A window going away takes the focus from its edits: no rule runs then.
            for (QObject* p = o; p; p = p->parent())
                if (p->property("cadCpsFechando").toBool()) return false;
            // A combo's own list taking the focus is no exit of the combo.
            if (m_tipo == QEvent::FocusOut && cadCpsListaPropria(o, static_cast<QFocusEvent*>(e))) return false;
            if (m_tipo == QEvent::FocusOut)
                if (auto* edit = qobject_cast<ui::DBEdit*>(o);
                    edit && (edit->refusalKeepsFocus() || static_cast<QFocusEvent*>(e)->reason() != Qt::ActiveWindowFocusReason))
                    edit->commit();
            // A message box or another window taking the window's focus is no
            // move out of the field, nor its return a move in: the field's
            // rules wait until the user leaves it.
            if (static_cast<QFocusEvent*>(e)->reason() == Qt::ActiveWindowFocusReason) return false;
            ui::runGuarded(m_fn);
        }
        return false;
    }

private:
    QEvent::Type m_tipo;
    std::function<void()> m_fn;
};

QString cadCpsCodigoDoItem(const QString& item)
{
    const int traco = item.indexOf(QLatin1Char('-'));
    return (traco < 0 ? item : item.left(traco)).trimmed();
}

}  // namespace

namespace cadcps {

void aceitaFiltroComAlias(db::DataSet* cps1)
{
    if (!cps1 || cps1->property("cadCpsAlias").toBool()) return;
    cps1->setProperty("cadCpsAlias", true);
    db::chain(cps1->beforeOpen, [](db::Query& q) {
        if (q.sql().size() <= 4) return;
        static const QRegularExpression alias(QStringLiteral("\\bC\\.CODIGOCPS\\b"), QRegularExpression::CaseInsensitiveOption);
        const QString linha = q.sql().at(4);
        if (linha.contains(alias)) q.setSqlLine(4, QString(linha).replace(alias, QStringLiteral("CPS1.CODIGOCPS")));
    });
}

void ligaComboCodigo(TCad_CPS* janela, QComboBox* combo, const QString& campo, bool comoTexto)
{
    db::DataSource* fonte = janela->DataSource;
    // A required field left empty is named by this combo's label and the cursor goes here.
    ui::markFieldControl(combo, fonte, campo);
    const auto mostra = [fonte, combo, campo, comoTexto] {
        db::Query* ds = fonte->dataSet();
        db::Field* f = ds && ds->active() ? ds->findField(campo) : nullptr;
        const QSignalBlocker b(combo);
        // Shown on every move: a list already on the row's item is left as
        // it is (an editable one has its text written again all the same).
        const int atual = combo->isEditable() ? -2 : combo->currentIndex();
        if (!f || f->isNull()) {
            if (atual != -1) combo->setCurrentIndex(-1);
            return;
        }
        // A code kept as text ("02") is listed as stored; a number read as
        // "1.0" or "01" finds its item by the number.
        const QString texto = f->asString().trimmed();
        QString v = texto;
        bool numero = false;
        const double n = comoTexto ? 0 : v.toDouble(&numero);
        if (numero && n == static_cast<qint64>(n)) v = QString::number(static_cast<qint64>(n));
        if (atual >= 0 && (combo->itemData(atual) == QVariant(texto) || combo->itemData(atual) == QVariant(v))) return;
        const int exato = combo->findData(texto);
        combo->setCurrentIndex(exato >= 0 ? exato : combo->findData(v));
    };
    QObject::connect(fonte, &db::DataSource::recordChanged, combo, mostra);
    // An opening sends the state ahead of the record: one refresh, on the record.
    QObject::connect(fonte, &db::DataSource::stateChangedForControls, combo, mostra);
    QObject::connect(fonte, &db::DataSource::fieldChanged, combo, [mostra, campo](db::Field* f) {
        if (!f || f->fieldName().compare(campo, Qt::CaseInsensitive) == 0) mostra();
    });
    QObject::connect(combo, &QComboBox::activated, combo, [fonte, combo, campo, mostra](int i) {
        const bool ok = ui::runGuarded([&] {
            db::DataSet* ds = fonte->editable();
            if (!ds || !ds->active()) return;
            if (ds->state() == db::State::Browse) ds->edit();
            ds->fieldByName(campo)->setValue(combo->itemData(i));
        });
        if (!ok) mostra();
    });
    // The list may be filled after the binding: show the row again then.
    combo->setProperty("cadCpsMostra", true);
    QObject::connect(combo->model(), &QAbstractItemModel::modelReset, combo, mostra);
    QObject::connect(combo->model(), &QAbstractItemModel::rowsInserted, combo, mostra);
    mostra();
}

void ligaGrupo(TCad_CPS* janela, QGroupBox* grupo, const QString& campo,
               std::initializer_list<std::pair<QAbstractButton*, const char*>> botoes)
{
    db::DataSource* fonte = janela->DataSource;
    std::vector<std::pair<QAbstractButton*, QString>> lista;
    QList<QAbstractButton*> opcoes;
    for (const auto& [b, v] : botoes) {
        lista.emplace_back(b, QLatin1String(v));
        b->setProperty("valor", QLatin1String(v));
        opcoes << b;
    }
    const auto mostra = [fonte, opcoes, campo] {
        db::Query* ds = fonte->dataSet();
        db::Field* f = ds && ds->active() ? ds->findField(campo) : nullptr;
        ui::showChoiceOf(opcoes, f ? f->asString().trimmed() : QString(), "valor", true);
    };
    QObject::connect(fonte, &db::DataSource::recordChanged, grupo, mostra);
    QObject::connect(fonte, &db::DataSource::fieldChanged, grupo, [mostra, campo](db::Field* f) {
        if (!f || f->fieldName().compare(campo, Qt::CaseInsensitive) == 0) mostra();
    });
    for (const auto& [b, valor] : lista)
        QObject::connect(b, &QAbstractButton::clicked, grupo, [fonte, campo, valor = valor, mostra] {
            const bool ok = ui::runGuarded([&] {
                db::DataSet* ds = fonte->editable();
                if (!ds || !ds->active()) return;
                if (ds->state() == db::State::Browse) ds->edit();
                ds->fieldByName(campo)->setValue(valor);
            });
            if (!ok) mostra();
        });
    mostra();
}

void aoSair(QWidget* edit, std::function<void()> fn) { new CadCpsFiltroEvento(edit, QEvent::FocusOut, std::move(fn)); }

void aoEntrar(QWidget* controle, std::function<void()> fn) { new CadCpsFiltroEvento(controle, QEvent::FocusIn, std::move(fn)); }

void preencheLista(QComboBox* combo, db::Query* q, const QString& chave, const QString& descricao)
{
    const QSignalBlocker b(combo);
    combo->clear();
    if (!q || !q->active()) return;
    const auto marca = q->bookmark();
    for (q->first(); !q->eof(); q->next()) {
        const QString k = q->fieldByName(chave)->asString().trimmed();
        combo->addItem(descricao.isEmpty() ? k : k + QStringLiteral("-") + q->fieldByName(descricao)->asString().trimmed(), k);
    }
    if (q->bookmarkValid(marca)) q->gotoBookmark(marca);
}

void pintaCabecalho(QWidget* topo, int tipo)
{
    ui::paintHeader(topo, ui::colorFromNumber(tipo == 1 ? 0x800000 : tipo == 2 ? 0x0000A4 : 0x008000));
}

void poeItens(QComboBox* combo, const QStringList& itens)
{
    const QSignalBlocker b(combo);
    // The items the list already holds at its head and at its tail stay (the
    // regime lists of two types share most of theirs); those between are
    // written over in place, and only the rows in excess are removed or
    // added: a list emptied and filled again resets its model and makes
    // every item anew.
    const qsizetype antes = combo->count();
    const qsizetype n = std::min<qsizetype>(antes, itens.size());
    qsizetype comum = 0;
    while (comum < n && combo->itemText(comum) == itens.at(comum)) ++comum;
    qsizetype cauda = 0;
    while (cauda < n - comum && combo->itemText(antes - 1 - cauda) == itens.at(itens.size() - 1 - cauda)) ++cauda;
    const qsizetype velhas = antes - comum - cauda;
    const qsizetype novas = itens.size() - comum - cauda;
    auto* modelo = qobject_cast<QStandardItemModel*>(combo->model());
    if (!modelo) {
        if (comum == 0)
            combo->clear();
        else if (antes > comum)
            combo->model()->removeRows(comum, antes - comum);
        for (qsizetype i = comum; i < itens.size(); ++i) combo->addItem(itens.at(i), cadCpsCodigoDoItem(itens.at(i)));
        return;
    }
    const qsizetype escritas = std::min(velhas, novas);
    if (escritas > 0) {
        {
            // Written with the model quiet: its watchers (the list's view,
            // the combo's text) are told once for all the rows below, not
            // twice for each.
            const QSignalBlocker quieto(modelo);
            for (qsizetype i = comum; i < comum + escritas; ++i) {
                QStandardItem* item = modelo->item(static_cast<int>(i));
                item->setText(itens.at(i));
                item->setData(cadCpsCodigoDoItem(itens.at(i)), Qt::UserRole);
            }
        }
        Q_EMIT modelo->dataChanged(modelo->index(static_cast<int>(comum), 0), modelo->index(static_cast<int>(comum + escritas - 1), 0));
    }
    if (velhas > novas) {
        modelo->removeRows(static_cast<int>(comum + escritas), static_cast<int>(velhas - novas));
        return;
    }
    // The new items go in at once: each item added alone tells the list's
    // watchers (the row's display among them) of one more row.
    QList<QStandardItem*> acrescidas;
    acrescidas.reserve(novas - escritas);
    for (qsizetype i = comum + escritas; i < comum + novas; ++i) {
        auto* item = new QStandardItem(itens.at(i));
        item->setData(cadCpsCodigoDoItem(itens.at(i)), Qt::UserRole);
        acrescidas.append(item);
    }
    if (!acrescidas.isEmpty()) modelo->invisibleRootItem()->insertRows(static_cast<int>(comum + escritas), acrescidas);
}

void criaListasCodificadas(TCad_CPS* janela)
{
    const auto combo = [janela](const char* nome) { return janela->controle<QComboBox>(nome); };
    poeItens(combo("w_Situacao"), {QStringLiteral("0-Normal"), QStringLiteral("1-Pendente"), QStringLiteral("2-A Faturar"),
                                   QStringLiteral("3-Fat. Online"), QStringLiteral("4-Credenciado"), QStringLiteral("5-Orçamento"),
                                   QStringLiteral("6-Perda"), QStringLiteral("7-Cancelado")});
    poeItens(combo("w_TipodeGuia"), {janela->xenfermariaparahospitaldia == QLatin1String("S") ? QStringLiteral("1-Hospital Dia")
                                                                                              : QStringLiteral("1-Enfermaria"),
                                     QStringLiteral("2-Apto"), QStringLiteral("3-UTI")});
    poeItens(combo("w_TipoAtend1"), {QStringLiteral("0-Nenhum"),
                                     janela->w_pediatriaparaneonatal == QLatin1String("S") ? QStringLiteral("5-NeoNatal")
                                                                                           : QStringLiteral("5-Psiquiatria"),
                                     QStringLiteral("6-Clinico"), QStringLiteral("7-Cirurgico"), QStringLiteral("8-Obstetrico"),
                                     QStringLiteral("9-Pediátrico")});
    poeItens(combo("w_Motivo"), {QStringLiteral("1 - Alta"), QStringLiteral("2 - Óbito"), QStringLiteral("3 - Transferência"),
                                 QStringLiteral("4 - Evasão"), QStringLiteral("5 - Suspensas"), QStringLiteral("6 - A pedido"),
                                 QStringLiteral("7 - Internação")});
    poeItens(combo("w_Pendencias"),
             {QStringLiteral("1-CID INCOMPÁTIVEL"), QStringLiteral("2-CÓD. DO PROC. IMCOMPÁTIVEL"), QStringLiteral("3-FALTA CARIMBO/ASS. DO REGULADOR"),
              QStringLiteral("4-FALTA 2ª AVALIAÇÃO NO SISTEMA DA SMS"), QStringLiteral("5-SOLICITAR MUDANÇA DE PROCEDIMENTO"),
              QStringLiteral("6-PACIENTE NÃO ENCONTRADO"), QStringLiteral("7-PRONTUARIO INCOMPLETO"), QStringLiteral("8-PROCEDIMENTO NÃO REALIZADO"),
              QStringLiteral("9-M.P. 1º ATENDIMENTO"), QStringLiteral("0-OUTROS")});
    poeItens(combo("w_Status"), {QStringLiteral("1-AGUARDANDO"), QStringLiteral("2-AUTORIZADO"), QStringLiteral("3-NÃO AUTORIZADO"),
                                 QStringLiteral("4-PENDÊNCIA"), QStringLiteral("5-CANCELADO"), QStringLiteral("9-OUTROS")});
    poeItens(combo("w_Origem"), {janela->xOrigemGinec == QLatin1String("S") ? QStringLiteral("1-Ginec/Obstetricia") : QStringLiteral("1-Residência"),
                                 QStringLiteral("2-Emergência/Urgência"),
                                 janela->xOrigemPAI == QLatin1String("S") ? QStringLiteral("3-PAI") : QStringLiteral("3-Trabalho/Acid. Trabalho"),
                                 QStringLiteral("4-Eletivo Int"), QStringLiteral("5-Eletivo Ext"), QStringLiteral("6-Outros"),
                                 QStringLiteral("7-Rede Publica"), QStringLiteral("8-Rede Privada")});
    poeItens(combo("w_TipoDoenca"), {QStringLiteral("A-Aguda"), QStringLiteral("C-Cronica")});
    poeItens(combo("w_UndTempo"), {QStringLiteral("D-Dias"), QStringLiteral("M-Meses"), QStringLiteral("A-Anos")});
}

int idade(const QDate& nascimento, const QDate& dia) { return core::CalculaIdade(nascimento, dia); }

}  // namespace cadcps
