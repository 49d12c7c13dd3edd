// Every field of every registered window's datasets has a caption: the
// messages that name a field (another station changed it, it must have a
// value) call it by its display label or by the caption of its column,
// never by the raw column name. One test case a window, so that a window
// joins by being registered.
#include <gtest/gtest.h>

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QRegularExpression>
#include <QtCore/QTextStream>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>
#include <QtWidgets/QMdiSubWindow>
#include <QtWidgets/QWidget>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "data/Legendas.h"
#include "data/Sessao.h"
#include "data/tests/DataFixture.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Error.h"
#include "platform/db/Field.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/RecordWindow.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Janelas.h"
#include "shell/MenuPrincipal.h"
#include "shell/tests/PercursoJanelas.h"
#include "shell/tests/PrincipalLogado.h"
#include "shell/xPrincipal.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"

using tav::test::s;

namespace {

std::vector<std::string> legendasJanelas()
{
    ui::WindowRegistry registro;
    RegistraJanelas(registro);
    std::vector<std::string> out;
    for (const QString& n : registro.classNames()) out.push_back(n.toStdString());
    return out;
}

// The editable datasets a window works on: its own, those of the data
// sources it holds, and those its data-aware controls and record windows
// are bound to (the shared modules' among them).
QList<db::DataSet*> legendasConjuntos(QWidget* janela)
{
    QSet<db::DataSet*> vistos;
    QList<db::DataSet*> out;
    const auto junta = [&](db::Query* q) {
        auto* ds = qobject_cast<db::DataSet*>(q);
        if (ds && !vistos.contains(ds)) {
            vistos.insert(ds);
            out << ds;
        }
    };
    const auto daFonte = [&](const db::DataSource* f) {
        if (f) junta(f->dataSet());
    };
    for (db::Query* q : janela->findChildren<db::Query*>()) junta(q);
    for (db::DataSource* f : janela->findChildren<db::DataSource*>()) daFonte(f);
    for (ui::RecordWindow* r : janela->findChildren<ui::RecordWindow*>()) daFonte(r->dataSource());
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (auto* e = qobject_cast<ui::DBEdit*>(w)) daFonte(e->dataSource());
        else if (auto* g = qobject_cast<ui::DBGrid*>(w)) daFonte(g->dataSource());
        else if (auto* r = qobject_cast<ui::DBRichEdit*>(w)) daFonte(r->dataSource());
        else if (const QVariant f = w->property("dataSource"); f.isValid()) daFonte(qobject_cast<db::DataSource*>(f.value<QObject*>()));
    }
    return out;
}

// With TAV_LEGENDAS_COLHE naming a file, the walk appends to it, for each
// field a control of the window shows, "TABLE<TAB>COLUMN<TAB>caption": the
// label of the control, or the title of the grid column.
void legendasColhe(QWidget* janela)
{
    const QString arquivo = qEnvironmentVariable("TAV_LEGENDAS_COLHE");
    if (arquivo.isEmpty() || !janela) return;
    QFile f(arquivo);
    if (!f.open(QIODevice::Append | QIODevice::Text)) return;
    QTextStream out(&f);
    const auto anota = [&](const db::Field* campo, QString texto) {
        texto = texto.simplified();
        texto.remove(QLatin1Char('&'));
        while (texto.endsWith(QLatin1Char(':'))) texto.chop(1);
        if (!campo || texto.trimmed().isEmpty()) return;
        out << campo->originRelation() << '\t' << (campo->originColumn().isEmpty() ? campo->fieldName() : campo->originColumn()) << '\t'
            << campo->fieldName() << '\t' << texto.trimmed() << '\n';
    };
    for (QWidget* w : janela->findChildren<QWidget*>()) {
        if (auto* g = qobject_cast<ui::DBGrid*>(w)) {
            ui::DataSetModel* m = g->dataModel();
            if (!m) continue;
            for (int c = 0; c < m->columnCount(); ++c) anota(m->columnField(c), m->headerData(c, Qt::Horizontal).toString());
            continue;
        }
        QString nome;
        db::DataSource* fonte = nullptr;
        if (auto* e = qobject_cast<ui::DBEdit*>(w)) {
            nome = e->dataField();
            fonte = e->dataSource();
        } else if (auto* r = qobject_cast<ui::DBRichEdit*>(w)) {
            nome = r->dataField();
            fonte = r->dataSource();
        } else if (const QVariant v = w->property("dataField"); v.isValid()) {
            nome = v.toString();
            fonte = qobject_cast<db::DataSource*>(w->property("dataSource").value<QObject*>());
        }
        if (!fonte || !fonte->dataSet() || nome.isEmpty()) continue;
        anota(fonte->dataSet()->findField(nome), ui::labelOfControl(w));
    }
}

// The fields a save of the dataset can name in its messages: those its
// insert and modify statements write (their parameters, OLD_ read as the
// field) and the required ones.
QSet<QString> legendasNomeaveis(db::DataSet& ds)
{
    QSet<QString> out;
    static const QRegularExpression parametro(QStringLiteral(":\\s*\"?([A-Za-z0-9_$]+)"));
    for (const QStringList* sql : {&ds.insertSql(), &ds.modifySql()}) {
        const QString texto = sql->join(QLatin1Char('\n'));
        for (auto it = parametro.globalMatch(texto); it.hasNext();) {
            QString nome = it.next().captured(1).toUpper();
            if (nome.startsWith(QLatin1String("OLD_")) || nome.startsWith(QLatin1String("NEW_"))) nome = nome.mid(4);
            out.insert(nome);
        }
    }
    for (int i = 0; i < ds.fieldCount(); ++i)
        if (ds.field(i)->required) out.insert(ds.field(i)->fieldName().toUpper());
    return out;
}

// "dataset: FIELD, FIELD" for each dataset of the window with fields a
// message can name that have no caption: no display label, no caption of
// their column, and no labelled control of the window that shows them
// (ui::handleException names a field by that label). A dataset whose
// select cannot be prepared while closed (its lines are written when it
// opens) is looked at only when open.
QStringList legendasFaltando(QWidget* janela)
{
    QStringList out;
    if (!janela) return out;
    legendasColhe(janela);
    for (db::DataSet* ds : legendasConjuntos(janela)) {
        if (!ds->canModify()) continue;
        QStringList sem;
        try {
            sem = ds->fieldsWithoutCaption();
        } catch (const db::Error&) {
            continue;
        }
        const QSet<QString> nomeaveis = legendasNomeaveis(*ds);
        sem.removeIf([&](const QString& campo) {
            if (!nomeaveis.contains(campo.toUpper())) return true;
            return !ui::labelOfControl(ui::controlOfField(ds, campo)).isEmpty();
        });
        if (!sem.isEmpty())
            out << QStringLiteral("%1: %2").arg(ds->objectName().isEmpty() ? QString::fromLatin1(ds->metaObject()->className()) : ds->objectName(),
                                                sem.join(QStringLiteral(", ")));
    }
    return out;
}

class LegendasBase : public DadosFixture {
protected:
    void SetUp() override
    {
        DadosFixture::SetUp();
        criaDados();
        RegistraJanelas(registro);
        mensagens = std::make_unique<tav::test::ScriptedMessages>();
        mensagens->allowAny();
        principal = tav::test::principalLogado(registro, 1);
    }
    void TearDown() override
    {
        mensagens.reset();
        principal.reset();
        setPrincipal(nullptr);
        Sessao() = TSessao();
        DadosFixture::TearDown();
    }

    static const menu::Item* itemDe(const QString& classe)
    {
        for (const menu::Item& i : menu::itens())
            if (i.classe && classe == QLatin1String(i.classe)) return &i;
        return nullptr;
    }

    // Opens the class as the user meets it (menu item, dialog of the menu,
    // or as another window makes it) and gives what lacks a caption, or
    // "não abriu".
    QStringList abreEConfere(const QString& classe)
    {
        QStringList out;
        const menu::Item* item = itemDe(classe);
        if (item && item->abertura == menu::Abertura::Filha) {
            QWidget* janela = principal->ExecutaItemMenu(QLatin1String(item->nome));
            if (!janela) return {QStringLiteral("não abriu")};
            QApplication::processEvents();
            out << legendasFaltando(janela);
            for (QMdiSubWindow* sub : principal->openChildren()) delete sub;
        } else if (item) {
            bool visto = false;
            QTimer::singleShot(0, [&] {
                QWidget* dialogo = QApplication::activeModalWidget();
                if (!dialogo) dialogo = principal->Dialogo(classe);
                out << legendasFaltando(dialogo);
                visto = dialogo != nullptr;
                if (auto* d = qobject_cast<QDialog*>(dialogo)) d->reject();
                else if (dialogo) dialogo->close();
            });
            principal->ExecutaItemMenu(QLatin1String(item->nome));
            QApplication::processEvents();
            if (!visto) out << QStringLiteral("não abriu");
        } else {
            std::unique_ptr<QWidget> janela(registro.factory(classe)());
            if (!janela) return {QStringLiteral("não abriu")};
            const QPointer<QWidget> guardada = janela.get();
            tav::test::comoQuemAbre(janela.get(), 0, 51);
            janela->show();
            QApplication::processEvents();
            if (!guardada) {
                (void)janela.release();
                return {QStringLiteral("fechou ao abrir")};
            }
            out << legendasFaltando(janela.get());
        }
        return out;
    }

    ui::WindowRegistry registro;
    std::unique_ptr<TPrincipal> principal;
    std::unique_ptr<tav::test::ScriptedMessages> mensagens;
};

class LegendasDasJanelas : public LegendasBase, public ::testing::WithParamInterface<std::string> {};

TEST_P(LegendasDasJanelas, TodoCampoTemLegenda)
{
    const QString classe = QString::fromStdString(GetParam());
    const QStringList f = abreEConfere(classe);
    EXPECT_TRUE(f.isEmpty()) << s(classe) << ":\n" << s(f.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Registradas, LegendasDasJanelas, ::testing::ValuesIn(legendasJanelas()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

}  // namespace

namespace {

// The check catches what it guards: the caption of a column the window's
// save writes, taken out of the catalogue, is named for that window; with
// the catalogue whole the window has none to name.
class LegendasVerificacao : public LegendasBase {};

TEST_F(LegendasVerificacao, UmaLegendaRetiradaDoCatalogoEApanhada)
{
    const QString classe = QStringLiteral("TCad_Boletim");
    ASSERT_TRUE(registro.contains(classe));
    ASSERT_EQ(s(abreEConfere(classe).join(QLatin1Char('\n'))), "");
    db::setCaptionSource([](const QString& tabela, const QString& coluna) {
        return coluna.compare(QLatin1String("USER2"), Qt::CaseInsensitive) == 0 ? QString() : legendas::legenda(tabela, coluna);
    });
    const QStringList f = abreEConfere(classe);
    legendas::instala();
    ASSERT_EQ(f.size(), 1) << s(f.join(QLatin1Char('\n')));
    EXPECT_TRUE(f.first().endsWith(QStringLiteral(": USER2"))) << s(f.first());
}

}  // namespace
