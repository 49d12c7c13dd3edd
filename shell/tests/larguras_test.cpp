// Every registered window at 1366x768 on data at its widest: no value of a
// fixed form (date, time, amount, code) out of sight in its box or grid
// column, no caption cut by its box, no window wider or taller than the
// screen. One test case a window, so that the cases run in bounded entries
// and a new window joins by being registered.
#include <gtest/gtest.h>

#include <QtCore/QAbstractItemModel>
#include <QtCore/QDate>
#include <QtCore/QPoint>
#include <QtCore/QSet>
#include <QtCore/QString>
#include <QtCore/QStringList>
#include <QtCore/QProcess>
#include <QtCore/QTimer>
#include <QtTest/QSignalSpy>
#include <QtTest/QTest>
#include <QtWidgets/QApplication>
#include <QtWidgets/QCalendarWidget>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QComboBox>
#include <QtWidgets/QDialog>
#include <QtWidgets/QHeaderView>
#include <QtWidgets/QLabel>
#include <QtWidgets/QLineEdit>
#include <QtGui/QFontMetrics>
#include <QtGui/QHelpEvent>
#include <QtGui/QPainter>
#include <QtWidgets/QStyleOptionViewItem>
#include <QtWidgets/QRadioButton>
#include <QtWidgets/QScrollBar>
#include <QtWidgets/QTabWidget>
#include <QtWidgets/QToolTip>
#include <QtWidgets/QWidget>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/Formatacao.h"
#include "data/DadosAtendimento.h"
#include "data/Sessao.h"
#include "data/U_SGBD.h"
#include "data/UtilJanelas.h"
#include "data/tests/DataFixture.h"
#include "lookups/ConsultaConvenio.h"
#include "lookups/ConsultaMedicos.h"
#include "patients/ConsultaListaPac.h"
#include "platform/db/DataSet.h"
#include "platform/db/DataSource.h"
#include "platform/db/Field.h"
#include "platform/db/Query.h"
#include "platform/ui/DBControls.h"
#include "platform/ui/DBRichEdit.h"
#include "platform/ui/WindowRegistry.h"
#include "shell/Janelas.h"
#include "shell/MenuPrincipal.h"
#include "shell/tests/PercursoJanelas.h"
#include "shell/tests/PrincipalLogado.h"
#include "shell/xPrincipal.h"
#include "sus/Janelas.h"
#include "tests/support/Conduz.h"
#include "tests/support/ScriptedMessages.h"
#include "tests/support/StdString.h"
#include "tests/support/WindowChecks.h"

using tav::test::s;

namespace {

std::vector<std::string> larguraJanelas()
{
    ui::WindowRegistry registro;
    RegistraJanelas(registro);
    std::vector<std::string> out;
    for (const QString& n : registro.classNames()) out.push_back(n.toStdString());
    return out;
}

// Names as long as their columns take, of real words.
QString larguraTexto(int tamanho)
{
    static const QString palavras = QStringLiteral("MARIA APARECIDA DE ALBUQUERQUE CAVALCANTI WANDERLEY MONTENEGRO VASCONCELOS ");
    QString t;
    while (t.size() < tamanho) t += palavras;
    t = t.left(tamanho);
    while (t.endsWith(QLatin1Char(' '))) t[t.size() - 1] = QLatin1Char('X');
    return t;
}

// The administrator logged in at 1366x768, the demo rows of the people,
// professionals and insurers the windows show with their names at the
// length of their columns.
class LargurasBase : public DadosFixture {
protected:
    void SetUp() override
    {
        ProgramaFixture::SetUp();
        abreProgramaComLinhas(QStringLiteral("larguras"), [this] {
            alonga();
            atendimentoLongo();
            linhasDasGradesPintadas();
        });
        if (HasFatalFailure()) return;
        // The record buttons carry the glyphs the program shows beside their texts.
        DefinePastaFiguras(QStringLiteral(TAV_SOURCE_DIR "/figuras"));
        criaDados();
        RegistraJanelas(registro);
        mensagens = std::make_unique<tav::test::ScriptedMessages>();
        mensagens->allowAny();
        principal = tav::test::principalLogado(registro, 1);
        principal->setGeometry(0, 0, tav::test::kTelaLargura, tav::test::kTelaAltura - tav::test::kBarraDeTitulo);
    }
    void TearDown() override
    {
        mensagens.reset();
        principal.reset();
        setPrincipal(nullptr);
        Sessao() = TSessao();
        DefinePastaFiguras(QString());
        DadosFixture::TearDown();
    }
    void alonga()
    {
        for (const char* t : {"PACIENTE", "MEDICOS", "CONVENIO", "ESPECIALIDADE", "ALAS", "LEITOS", "CID", "SERVICOS"}) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral(
                "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$CHARACTER_LENGTH FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T AND F.RDB$FIELD_TYPE IN (14, 37) AND "
                "F.RDB$COMPUTED_BLR IS NULL AND TRIM(RF.RDB$FIELD_NAME) IN ('A_NOME', 'NOME', 'NOMEPAC', 'MAE', 'PAI', 'DESCRICAO', "
                "'ENDERECO', 'BAIRRO', 'CIDADE', 'RAZAOSOCIAL', 'FANTASIA', 'DESCR')"));
            q.setParam(QStringLiteral("T"), QLatin1String(t));
            q.open();
            QList<QPair<QString, int>> colunas;
            for (; !q.eof(); q.next()) colunas.append({q.field(0)->asString(), q.field(1)->asInteger()});
            q.close();
            for (const auto& [coluna, tamanho] : colunas)
                executa(QStringLiteral("UPDATE %1 SET %2 = LEFT(TRIM(COALESCE(%2, '')) || ' ' || :P0, %3)").arg(QLatin1String(t), coluna).arg(tamanho),
                        {larguraTexto(tamanho)});
        }
        // The phones at their full ten and eleven digits: a landline, and a mobile in the mobile columns.
        for (const char* t : {"PACIENTE", "MEDICOS", "CONVENIO", "USUARIOS", "EMPRESAS"}) {
            db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
            q.setSql(QStringLiteral("SELECT TRIM(RF.RDB$FIELD_NAME) FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON "
                                    "F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE WHERE RF.RDB$RELATION_NAME = :T AND F.RDB$FIELD_TYPE IN (14, 37) "
                                    "AND F.RDB$CHARACTER_LENGTH >= 11 AND F.RDB$COMPUTED_BLR IS NULL"));
            q.setParam(QStringLiteral("T"), QLatin1String(t));
            q.open();
            QStringList fones;
            for (; !q.eof(); q.next())
                if (core::ColunaDeTelefone(q.field(0)->asString())) fones << q.field(0)->asString();
            q.close();
            for (const QString& c : fones)
                executa(QStringLiteral("UPDATE %1 SET %2 = :P0").arg(QLatin1String(t), c),
                        {c.contains(QLatin1String("CELULAR")) ? QStringLiteral("31999998888") : QStringLiteral("3132221234")});
        }
    }

    // A phone box that shows its number otherwise than every phone box and
    // print does ("3132221234" for "(31) 3222-1234"), and a grid that paints
    // a phone of the rows above in its bare digits.
    static QStringList telefonesSemMascara(const QWidget* janela)
    {
        QStringList out;
        for (ui::DBGrid* g : janela->findChildren<ui::DBGrid*>()) {
            if (!g->isVisibleTo(janela)) continue;
            // Every column as the user scrolls to it.
            QScrollBar* barra = g->horizontalScrollBar();
            const int antes = barra->value();
            QStringList pintados;
            for (int v = barra->minimum();; v += std::max(1, g->viewport()->width())) {
                barra->setValue(std::min(v, barra->maximum()));
                pintados += tav::test::textosPintados(g);
                if (v >= barra->maximum()) break;
            }
            barra->setValue(antes);
            for (const QString& t : pintados)
                if (t.contains(QLatin1String("3132221234")) || t.contains(QLatin1String("31999998888")))
                    if (const QString f = QStringLiteral("%1: o telefone aparece \"%2\" na grade").arg(g->objectName(), t.trimmed()); !out.contains(f))
                        out << f;
        }
        for (const ui::DBEdit* e : janela->findChildren<ui::DBEdit*>()) {
            if (!e->isVisibleTo(janela) || e->hasFocus() || !core::ColunaDeTelefone(e->dataField())) continue;
            const db::Field* f = e->field();
            if (!f || f->isNull()) continue;
            const QString esperado = core::TelefoneFormatado(f->asString());
            if (esperado == f->asString().trimmed()) continue;   // not ten or eleven digits
            if (e->text() != esperado)
                out << QStringLiteral("%1: o telefone aparece \"%2\", não \"%3\"").arg(e->objectName(), e->text(), esperado);
        }
        return out;
    }

    // The newest attendance, which the windows of attendances open on: an
    // emergency of a patient, insurer, professional, specialty and origin
    // named at the length of their columns, with a landline and a mobile,
    // and its prevention record; and a public-system admission of the same
    // patient before it, its main procedure and CID named at full length.
    void atendimentoLongo()
    {
        executa("INSERT INTO CONVENIO (CONVENIO, A_NOME, TABHON, TABTAXA, FROMCONVENIO, EMPRESA) VALUES (920, :P0, 1, 2, 10, 1)",
                {larguraTexto(40)});
        executa("INSERT INTO PACIENTE (CODIGOPAC, A_NOME, SEXO, NASC, MAE, ENDERECO, COR, MATRICULA, TELEFONE, CELULAR, CIDADE, UF, CEP) "
                "VALUES (920, :P0, 'F', '1990-12-27', :P0, :P0, 'B', '898001160360004', '3133339999', '31999998888', 'SALVADOR', 'BA', "
                "'40000000')",
                {larguraTexto(50)});
        executa("INSERT INTO ESPECIALIDADE (NOME, CODESP) VALUES (:P0, '92')", {larguraTexto(60)});
        executa("INSERT INTO DEFPROF1 (INDICE, A_MEDICOS, ESPECIALIDADE, ATIVO) SELECT 920, MIN(A_MEDICOS), '92', 'S' FROM MEDICOS");
        executa("INSERT INTO ORIGEMPAC (INDICE, DESCRICAO) VALUES (92, :P0)", {larguraTexto(40)});
        // A procedure named at full length, which the surgery booking books
        // and the admission has for its main one; its CID is the first, whose
        // name alonga() took to the length of its column.
        executa("INSERT INTO SERVICOS (CODIGOSERV, A_CODAMB, A_NOME, TABELA) VALUES (920, '04110920', :P0, 1)", {larguraTexto(200)});
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                "FATURA, EMPRESA, GRUPOSUS, PRINCIPAL, A_CID, TIPOATEND1, ORIGEM, RESPONSAVEL) "
                "SELECT 999920, 920, 920, 7, MIN(A_MEDICOS), '2026-12-27', '2026-12-27 21:44:00', '2026-12-27', 1, 1, 0, 1, '04', "
                "'04110920', (SELECT MIN(CID10) FROM CID), '8', '2', 'JOSE' FROM MEDICOS");
        executa("INSERT INTO CPS1 (CODIGOCPS, CODIGOPAC, CONVENIO, CODIGOPLA, MEDRESP, A_DATAFAT, A_HORA, A_DATA, CODIGO, A_CODIGO1, "
                "FATURA, EMPRESA, ESPECIALIDADE, ORIGEMPAC) "
                "SELECT 999921, 920, 920, 2, MIN(A_MEDICOS), '2026-12-27', '2026-12-27 21:44:00', '2026-12-27', 1, 1, 0, 1, '92', 92 "
                "FROM MEDICOS");
        // The prevention record of the emergency, which its window opens on.
        executa("INSERT INTO PELE_INFO (INDICE, A_MEDICOS, CODIGOCPS, DATA, A_PACIENTE) "
                "SELECT 920, MIN(A_MEDICOS), 999921, '2026-12-27 21:44:51', :P0 FROM MEDICOS",
                {larguraTexto(50)});
    }

    // A row for grids whose windows paint their cells themselves and that
    // otherwise open empty: the public-system admission in the first bed
    // (the bed map's inpatients), the emergency's account with the
    // full-length procedure, its principal one, at its widest amounts (the
    // attendance's procedures, the patient's history of procedures).
    void linhasDasGradesPintadas()
    {
        executa("UPDATE CPS1 SET A_LEITO = (SELECT MIN(LEITO) FROM LEITOS) WHERE CODIGOCPS = 999920");
        executa("INSERT INTO CPS2 (INDICE, CODIGOCPS2, CODIGOSERV, CODIGOAMB, A_MEDICOS, QUANTIDADE, A_QUANTIDA, VALOR, A_FILME, COBRAR, "
                "DATA, HORA, PRINCIPAL) SELECT 999921, 999921, 920, '04110920', MIN(A_MEDICOS), 99, 99, 9999999.99, 9999999.99, 'S', "
                "'2026-12-27', '2026-12-27 21:44:00', 'S' FROM MEDICOS");
    }

    static const menu::Item* itemDe(const QString& classe)
    {
        for (const menu::Item& i : menu::itens())
            if (i.classe && classe == QLatin1String(i.classe)) return &i;
        return nullptr;
    }

    // Each page of each tab set of the window in front in turn (the pages
    // inside a page too), `confere` called on every arrangement.
    static void cadaPagina(QWidget* janela, const std::function<void()>& confere, QSet<QTabWidget*>& vistas)
    {
        confere();
        for (QTabWidget* abas : janela->findChildren<QTabWidget*>()) {
            if (vistas.contains(abas) || !abas->isVisibleTo(janela)) continue;
            vistas.insert(abas);
            const int antes = abas->currentIndex();
            for (int i = 0; i < abas->count(); ++i) {
                if (!abas->isTabVisible(i) || i == antes) continue;
                abas->setCurrentIndex(i);
                QApplication::processEvents();
                cadaPagina(janela, confere, vistas);
            }
            abas->setCurrentIndex(antes);
            QApplication::processEvents();
        }
    }

    // What the window shows cut, on every page, and its size against the screen.
    static QStringList falhas(QWidget* janela)
    {
        QStringList out;
        if (!janela) return out;
        // What the window showed as it opened is laid out first.
        QApplication::processEvents();
        QSet<QTabWidget*> vistas;
        // A page that opens a dialog of its own when shown: the dialog is
        // closed, the page looked at without it.
        QTimer fecha;
        QObject::connect(&fecha, &QTimer::timeout, [janela] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal || modal == janela || modal->isAncestorOf(janela)) return;
            if (auto* d = qobject_cast<QDialog*>(modal)) d->reject();
            else modal->close();
        });
        fecha.start(100);
        cadaPagina(janela, [&] {
            for (const QString& c : tav::test::cortados(janela) + telefonesSemMascara(janela))
                if (!out.contains(c)) out << c;
        }, vistas);
        if (const QString fora = tav::test::foraDaTela(janela); !fora.isEmpty()) out << fora;
        return out;
    }

    // A surgery booked for the patient of the full-length attendance on its
    // day by the first professional, every text of it at the length of its
    // column, its specialty and CID named at theirs; the booking window put
    // on it as the user does, the professional's code typed and the day
    // picked.
    void cirurgiaLonga()
    {
        // The booking lists the active professionals who operate.
        executa("UPDATE MEDICOS SET ATIVO = 'S', INTER = 'S' WHERE A_MEDICOS = (SELECT MIN(A_MEDICOS) FROM MEDICOS)");
        executa("INSERT INTO MARCACIRURGIA (NUMERO, A_MEDICOS, DATA, HORA, HORA1, HORA2, CODIGOPAC, PACIENTE, CONVENIO, FEITO, SALA, "
                "CODIGOAMB, CODIGOPROC, CODIGOAMB1, CODIGOPROC1, CODIGOAMB2, CODIGOPROC2, CODIGOAMB3, CODIGOPROC3, CODIGOAMB4, "
                "CODIGOPROC4, CID, TELEFONE, OBSERVACAO, ANESTESIA, ESPECIALIDADE, OPE, CIRURGIA, TIPOACOM) "
                "SELECT 92001, (SELECT MIN(A_MEDICOS) FROM MEDICOS), '2026-12-27', '21:44', '21:44', '23:44', 920, "
                ":P0, 920, '0', '1', S.A_CODAMB, S.CODIGOSERV, S.A_CODAMB, S.CODIGOSERV, S.A_CODAMB, S.CODIGOSERV, S.A_CODAMB, "
                "S.CODIGOSERV, S.A_CODAMB, S.CODIGOSERV, (SELECT MIN(CID10) FROM CID), '3132221234', :P1, :P2, '92', :P3, :P2, '2' "
                "FROM RDB$DATABASE LEFT JOIN (SELECT FIRST 1 CODIGOSERV, A_CODAMB FROM SERVICOS ORDER BY CODIGOSERV) S ON 1 = 1",
                {larguraTexto(50), larguraTexto(100), larguraTexto(30), larguraTexto(150)});
    }
    static void naCirurgiaLonga(QWidget* janela)
    {
        auto* codigo = janela->findChild<QLineEdit*>(QStringLiteral("w_Codigo"));
        auto* dia = janela->findChild<QCalendarWidget*>(QStringLiteral("w_Data"));
        if (!codigo || !dia) return;
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_MEDICOS FROM MARCACIRURGIA WHERE NUMERO = 92001"));
        q.open();
        const QString medico = q.field(0)->asString();
        q.close();
        tav::test::clica(codigo);
        tav::test::digita(codigo, medico);
        tav::test::tecla(Qt::Key_Tab);
        dia->setSelectedDate(QDate(2026, 12, 27));
        QApplication::processEvents();
    }

    // The attendance window put on the public-system admission, with an
    // AIH of its patient, mother and responsible named at the length of
    // their columns, its AIH page in front.
    void naInternacaoSus(QWidget* janela)
    {
        executa("INSERT INTO CPSSUSAIH (AIH_NUM_AIH, CODIGOCPS, AIH_PAC_NOME, AIH_PAC_NOME_MAE, AIH_NOME_RESP) "
                "VALUES ('3126100000018', 999920, :P0, :P0, :P0)",
                {larguraTexto(70)});
        DadosAtendimento()->CPS1->close();
        DadosAtendimento()->CPS1->setSqlLine(4, QStringLiteral("WHERE CODIGOCPS = 999920"));
        DadosAtendimento()->CPS1->open();
        QApplication::processEvents();
        auto* paginas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
        if (QWidget* conta = janela->findChild<QWidget*>(QStringLiteral("Tela1")); paginas && conta) paginas->setCurrentWidget(conta);
        auto* contas = janela->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
        if (QWidget* aih = janela->findChild<QWidget*>(QStringLiteral("tsAIH")); contas && aih) contas->setCurrentWidget(aih);
        QApplication::processEvents();
    }

    // Opens the class as the user meets it (menu item, dialog of the menu or
    // as another window makes it) and gives what `confere` finds.
    QStringList abreEConfere(const QString& classe)
    {
        QStringList out;
        const auto anota = [&](QWidget* janela, const char* quando) {
            for (const QString& f : falhas(janela)) out << QLatin1String(quando) + QStringLiteral(": ") + f;
        };
        const menu::Item* item = itemDe(classe);
        // The attendance window builds its AIH frame through the program's registry.
        if (classe == QLatin1String("TCad_CPS")) sus::registerWindows(ui::windowRegistry());
        if (item && item->abertura == menu::Abertura::Filha) {
            // The surgery booking opens on a booking of full-length texts.
            const bool cirurgia = classe == QLatin1String("TMarcacCirurgica");
            if (cirurgia) cirurgiaLonga();
            QWidget* janela = principal->ExecutaItemMenu(QLatin1String(item->nome));
            if (!janela) return {QStringLiteral("não abriu")};
            QApplication::processEvents();
            if (cirurgia) naCirurgiaLonga(janela);
            anota(janela, "aberta");
            // The attendance on the public-system admission too, whose AIH
            // page (and the pages inside it) shows an AIH of full-length names.
            if (classe == QLatin1String("TCad_CPS")) {
                naInternacaoSus(janela);
                const auto* nome = janela->findChild<ui::DBEdit*>(QStringLiteral("w_AIH_PAC_NOME"));
                if (!nome || !nome->isVisibleTo(janela) || nome->text() != larguraTexto(70))
                    out << QStringLiteral("na internação SUS: a página AIH não mostra o nome do paciente da AIH");
                anota(janela, "na internação SUS");
            }
            principal->closeActiveChild();
        } else if (item) {
            bool visto = false;
            QTimer::singleShot(0, [&] {
                QWidget* dialogo = QApplication::activeModalWidget();
                if (!dialogo) dialogo = principal->Dialogo(classe);
                anota(dialogo, "aberta");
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
            tav::test::comoQuemAbre(janela.get(), 0, 51);
            janela->show();
            QApplication::processEvents();
            anota(janela.get(), "aberta");
        }
        return out;
    }

    ui::WindowRegistry registro;
    std::unique_ptr<TPrincipal> principal;
    std::unique_ptr<tav::test::ScriptedMessages> mensagens;
};

class LargurasDasJanelas : public LargurasBase, public ::testing::WithParamInterface<std::string> {};

TEST_P(LargurasDasJanelas, NadaCortadoEmTelaDe1366x768)
{
    const QString classe = QString::fromStdString(GetParam());
    const QStringList f = abreEConfere(classe);
    EXPECT_TRUE(f.isEmpty()) << s(classe) << ":\n" << s(f.join(QLatin1Char('\n')));
}

INSTANTIATE_TEST_SUITE_P(Registradas, LargurasDasJanelas, ::testing::ValuesIn(larguraJanelas()),
                         [](const ::testing::TestParamInfo<std::string>& i) { return i.param; });

// The check catches what it guards: the prevention record's date box
// narrowed below its date and time, and one of its Braden captions
// narrowed below its text, are each named.
class LargurasVerificacao : public LargurasBase {};

TEST_F(LargurasVerificacao, AcusaUmaCaixaEUmRotuloEstreitados)
{
    QWidget* janela = principal->ExecutaItemMenu(QStringLiteral("Opcao125"));
    ASSERT_NE(janela, nullptr);
    QApplication::processEvents();
    ASSERT_TRUE(tav::test::cortados(janela).filter(QStringLiteral("w_DataHora")).isEmpty());
    auto* data = janela->findChild<ui::DBEdit*>(QStringLiteral("w_DataHora"));
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(s(tav::test::maiorTexto(data)), "27/12/2026 21:44");
    data->setFixedWidth(60);
    QApplication::processEvents();
    EXPECT_EQ(tav::test::cortados(janela).filter(QStringLiteral("w_DataHora:")).size(), 1) << s(tav::test::cortados(janela).join('\n'));

    QRadioButton* braden = nullptr;
    for (QRadioButton* r : janela->findChildren<QRadioButton*>())
        if (r->text().startsWith(QStringLiteral("4 - Caminha"))) braden = r;
    ASSERT_NE(braden, nullptr);
    braden->setObjectName(QStringLiteral("BradenPlantado"));
    EXPECT_TRUE(tav::test::cortados(janela).filter(QStringLiteral("BradenPlantado:")).isEmpty());
    braden->setFixedWidth(braden->fontMetrics().horizontalAdvance(braden->text()) / 2);
    QApplication::processEvents();
    EXPECT_EQ(tav::test::cortados(janela).filter(QStringLiteral("BradenPlantado:")).size(), 1);
}

// The check sees a box of free text narrower than its value: the
// professionals' register's name at its 40 characters is whole, and named
// once its box is narrowed.
TEST_F(LargurasVerificacao, AcusaUmTextoLivreEstreitado)
{
    const menu::Item* item = itemDe(QStringLiteral("TCad_Medicos"));
    ASSERT_NE(item, nullptr);
    QWidget* janela = principal->ExecutaItemMenu(QLatin1String(item->nome));
    ASSERT_NE(janela, nullptr);
    QApplication::processEvents();
    auto* nome = janela->findChild<ui::DBEdit*>(QStringLiteral("w_A_NOME"));
    ASSERT_NE(nome, nullptr);
    ASSERT_EQ(nome->text().size(), 40) << s(nome->text());
    EXPECT_TRUE(tav::test::cortados(janela).filter(QStringLiteral("w_A_NOME:")).isEmpty()) << s(tav::test::cortados(janela).join('\n'));
    nome->setFixedWidth(150);
    QApplication::processEvents();
    const QStringList cortes = tav::test::cortados(janela).filter(QStringLiteral("w_A_NOME:"));
    ASSERT_EQ(cortes.size(), 1) << s(tav::test::cortados(janela).join('\n'));
    EXPECT_TRUE(cortes[0].contains(nome->text())) << s(cortes[0]);
}

// The check sees a phone box showing its bare digits: the users' window's
// "Telefone" with its mask taken off is named, with it none is.
TEST_F(LargurasVerificacao, AcusaUmTelefoneSemAMascara)
{
    const menu::Item* item = itemDe(QStringLiteral("TCad_Usuario"));
    ASSERT_NE(item, nullptr);
    QWidget* janela = principal->ExecutaItemMenu(QLatin1String(item->nome));
    ASSERT_NE(janela, nullptr);
    QApplication::processEvents();
    auto* fone = janela->findChild<ui::DBEdit*>(QStringLiteral("w_TELEFONE1"));
    ASSERT_NE(fone, nullptr);
    EXPECT_EQ(s(fone->text()), "(31) 3222-1234");
    EXPECT_EQ(s(janela->findChild<ui::DBEdit*>(QStringLiteral("w_CELULAR"))->text()), "(31) 99999-8888");
    EXPECT_TRUE(telefonesSemMascara(janela).isEmpty()) << s(telefonesSemMascara(janela).join(QLatin1Char('\n')));
    fone->setEditMaskFor(nullptr);
    QApplication::processEvents();
    EXPECT_EQ(s(telefonesSemMascara(janela).join(QLatin1Char('\n'))), "w_TELEFONE1: o telefone aparece \"3132221234\", não \"(31) 3222-1234\"");
}

// And a grid painting a phone's bare digits: a grid of the professionals
// shows their phones in the mask, in the columns scrolled to as well; a
// rule of a window's own that gives the number as stored is named.
TEST_F(LargurasVerificacao, AcusaUmaGradeComOTelefoneSemAMascara)
{
    QWidget janela;
    janela.resize(300, 200);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME, TELEFONE1 FROM MEDICOS ORDER BY A_MEDICOS ROWS 3"));
    db::DataSource fonte;
    fonte.setDataSet(&q);
    q.open();
    auto* grade = new ui::DBGrid(&janela);
    grade->setObjectName(QStringLiteral("GradePlantada"));
    grade->setDataSource(&fonte);
    grade->setColumns({{QStringLiteral("A_NOME"), QStringLiteral("Nome"), 400}, {QStringLiteral("TELEFONE1"), QStringLiteral("Telefone"), 120}});
    grade->setGeometry(0, 0, 300, 200);
    janela.show();
    QApplication::processEvents();
    ASSERT_EQ(s(grade->model()->index(0, 1).data().toString()), "(31) 3222-1234");
    EXPECT_TRUE(telefonesSemMascara(&janela).isEmpty()) << s(telefonesSemMascara(&janela).join(QLatin1Char('\n')));
    q.fieldByName(QStringLiteral("TELEFONE1"))->onGetText = [](const db::Field& f, bool) { return f.asString(); };
    grade->viewport()->update();
    QApplication::processEvents();
    EXPECT_EQ(s(telefonesSemMascara(&janela).join(QLatin1Char('\n'))), "GradePlantada: o telefone aparece \"3132221234\" na grade");
}

// A grid column whose cell shows two phones, one a line, is checked by each
// of them, not by the placeholder it stands on: narrowed below the mobile
// in its mask, it is named.
TEST_F(LargurasVerificacao, AcusaUmaColunaDeDuasLinhasEstreitada)
{
    QWidget janela;
    janela.resize(400, 200);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME, TELEFONE1, TELEFONE3, ' ' AS TEL FROM MEDICOS ORDER BY A_MEDICOS ROWS 3"));
    db::DataSource fonte;
    fonte.setDataSet(&q);
    q.open();
    auto* grade = new ui::DBGrid(&janela);
    grade->setObjectName(QStringLiteral("GradePlantada"));
    grade->setDataSource(&fonte);
    grade->setColumns({{QStringLiteral("A_NOME"), QStringLiteral("Nome"), 150},
                       {QStringLiteral("TEL"), QStringLiteral("Tel."), 40, true, {}, {QStringLiteral("TELEFONE1"), QStringLiteral("TELEFONE3")}}});
    grade->setGeometry(0, 0, 400, 200);
    janela.show();
    QApplication::processEvents();
    ASSERT_EQ(s(grade->model()->index(0, 1).data().toString()), "(31) 3222-1234\n(31) 3222-1234");
    EXPECT_TRUE(tav::test::cortados(&janela).filter(QStringLiteral("GradePlantada:")).isEmpty())
        << s(tav::test::cortados(&janela).join(QLatin1Char('\n')));
    grade->setColumnWidth(1, 60);
    const QStringList cortes = tav::test::cortados(&janela).filter(QStringLiteral("GradePlantada: coluna "));
    ASSERT_FALSE(cortes.isEmpty());
    for (const QString& c : cortes) EXPECT_TRUE(c.startsWith(QStringLiteral("GradePlantada: coluna \"Tel.\": \"(88) 88888-8888\" "))) << s(c);
}

// A name cell the grid composes of lines (a name over its details) is
// checked by what it paints: the professionals' names at full length read
// whole in their rows; the column narrowed so that a name's lines pass the
// row's height, it is named.
TEST_F(LargurasVerificacao, AcusaUmaCelulaCompostaQueCortaOsNomes)
{
    QWidget janela;
    janela.resize(900, 200);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME, A_CPF FROM MEDICOS ORDER BY A_MEDICOS ROWS 3"));
    db::DataSource fonte;
    fonte.setDataSet(&q);
    auto* grade = new ui::DBGrid(&janela);
    grade->setObjectName(QStringLiteral("GradePlantada"));
    grade->setDataSource(&fonte);
    grade->setColumns({{QStringLiteral("A_NOME"), QStringLiteral("Nome"), 100, true, {}, {}, [grade](int row) {
                            return QStringList{grade->valueAt(row, QStringLiteral("A_NOME")).toString(),
                                               QStringLiteral("CPF:") + grade->valueAt(row, QStringLiteral("A_CPF")).toString()};
                        }}});
    grade->verticalHeader()->setDefaultSectionSize(48);
    grade->setGeometry(0, 0, 900, 200);
    janela.show();
    q.open();
    QApplication::processEvents();
    ASSERT_EQ(grade->valueAt(0, QStringLiteral("A_NOME")).toString().size(), 40);
    EXPECT_TRUE(tav::test::cortados(&janela).filter(QStringLiteral("GradePlantada:")).isEmpty())
        << s(tav::test::cortados(&janela).join(QLatin1Char('\n')));
    grade->setColumnWidth(0, 120);
    const QStringList cortes = tav::test::cortados(&janela).filter(QStringLiteral("GradePlantada: coluna \"Nome\", linha "));
    ASSERT_GE(grade->model()->rowCount(), 2);
    EXPECT_EQ(cortes.size(), grade->model()->rowCount()) << s(tav::test::cortados(&janela).join(QLatin1Char('\n')));
}

// What a window paints in a grid's cells itself is checked as what the
// grid paints: a hook that draws the code whole, and the name over its
// council number within the row, passes; one that draws the code past its
// cell, or the second line below the row's height, is named.
TEST_F(LargurasVerificacao, AcusaOQueOGanchoDeUmaGradePintaCortado)
{
    QWidget janela;
    janela.resize(700, 200);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_MEDICOS, A_NOME, A_CREMEB FROM MEDICOS ORDER BY A_MEDICOS ROWS 3"));
    db::DataSource fonte;
    fonte.setDataSet(&q);
    auto* grade = new ui::DBGrid(&janela);
    grade->setObjectName(QStringLiteral("GradePlantada"));
    grade->setDataSource(&fonte);
    grade->setColumns({{QStringLiteral("A_MEDICOS"), QStringLiteral("Código"), 80}, {QStringLiteral("A_NOME"), QStringLiteral("Nome"), 500}});
    grade->verticalHeader()->setDefaultSectionSize(40);
    grade->setGeometry(0, 0, 700, 200);
    janela.show();
    q.open();
    QApplication::processEvents();
    ASSERT_GE(grade->model()->rowCount(), 1);
    const QString codigo = grade->valueAt(0, QStringLiteral("A_MEDICOS")).toString();
    const QString cr = QStringLiteral("CR:") + grade->valueAt(0, QStringLiteral("A_CREMEB")).toString();
    ASSERT_FALSE(codigo.isEmpty());
    // Where the hook draws the code from the cell's left, and the top of
    // the name's second line.
    int codigoEm = 2, segundaEm = 20;
    grade->onDrawColumnCell = [&](QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field* f) {
        p->fillRect(o.rect, Qt::white);
        if (f->fieldName() == QLatin1String("A_MEDICOS")) {
            p->drawText(o.rect.adjusted(codigoEm, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter, grade->valueAt(linha, QStringLiteral("A_MEDICOS")).toString());
        } else {
            p->drawText(o.rect.adjusted(2, 2, -2, 0), Qt::AlignLeft | Qt::AlignTop, grade->valueAt(linha, QStringLiteral("A_NOME")).toString());
            p->drawText(o.rect.adjusted(2, segundaEm, -2, 0), Qt::AlignLeft | Qt::AlignTop,
                        QStringLiteral("CR:") + grade->valueAt(linha, QStringLiteral("A_CREMEB")).toString());
        }
        return true;
    };
    const auto cortes = [&] { return tav::test::cortados(&janela).filter(QStringLiteral("GradePlantada:")).filter(QStringLiteral(", linha 1: ")); };
    EXPECT_TRUE(cortes().isEmpty()) << s(cortes().join(QLatin1Char('\n')));
    const struct {
        const char* caso;
        int codigoEm, segundaEm;
        QString esperado;
    } casos[] = {
        {"o código começa 3 px antes do fim da célula", 77, 20,
         QStringLiteral("GradePlantada: pintado na coluna \"Código\", linha 1: \"%1\" mais largo que a célula").arg(codigo)},
        {"a segunda linha começa 10 px antes do fim da linha da grade", 2, 30,
         QStringLiteral("GradePlantada: pintado na coluna \"Nome\", linha 1: \"%1\" fora da altura da linha").arg(cr)},
    };
    for (const auto& c : casos) {
        codigoEm = c.codigoEm;
        segundaEm = c.segundaEm;
        const QStringList achados = cortes();
        ASSERT_EQ(achados.size(), 1) << c.caso << ":\n" << s(achados.join(QLatin1Char('\n')));
        EXPECT_TRUE(achados[0].startsWith(c.esperado)) << c.caso << ":\n" << s(achados[0]);
    }
}

// A free text wrapped on a tall row shows whole lines only. The grid's own
// cell of three words, one a line, on a row of three lines shows them; on
// a row a few pixels short of three lines (the third not wholly in it),
// two, the second elided, and the whole value in the cell's tooltip. A hook that draws the text wrapped past the row's bottom is
// named for its third line, cut through.
TEST_F(LargurasVerificacao, UmTextoLivreQuebradoMostraSoLinhasInteiras)
{
    const QString valor = QStringLiteral("ALBUQUERQUE CAVALCANTI WANDERLEY");
    QWidget janela;
    janela.resize(400, 300);
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT CAST(:V AS VARCHAR(60)) AS NOME FROM RDB$DATABASE"));
    q.setParam(QStringLiteral("V"), valor);
    db::DataSource fonte;
    fonte.setDataSet(&q);
    auto* grade = new ui::DBGrid(&janela);
    grade->setObjectName(QStringLiteral("GradePlantada"));
    grade->setDataSource(&fonte);
    const QFontMetrics fm(grade->font());
    // No two of the words on a line.
    grade->setColumns({{QStringLiteral("NOME"), QStringLiteral("Nome"), fm.horizontalAdvance(QStringLiteral("ALBUQUERQUE")) + 20}});
    ASSERT_GT(fm.horizontalAdvance(QStringLiteral("CAVALCANTI WANDERLEY")), fm.horizontalAdvance(QStringLiteral("ALBUQUERQUE")) + 20);
    grade->setGeometry(0, 0, 400, 300);
    janela.show();
    q.open();
    QApplication::processEvents();
    ASSERT_EQ(grade->model()->rowCount(), 1);
    const int inteiras = 3 * fm.lineSpacing() + 4, quase = 3 * fm.lineSpacing() - 3;
    const auto cortes = [&] { return tav::test::cortados(&janela).filter(QStringLiteral("GradePlantada:")); };
    const auto pintados = [&] {
        QStringList out;
        for (const QString& t : tav::test::textosPintados(grade->viewport())) if (!t.trimmed().isEmpty()) out << t.trimmed();
        return out.join(QLatin1Char('|'));
    };
    grade->setRowHeight(0, inteiras);
    QApplication::processEvents();
    EXPECT_TRUE(cortes().isEmpty()) << s(cortes().join(QLatin1Char('\n')));
    EXPECT_EQ(s(pintados()), "ALBUQUERQUE|CAVALCANTI|WANDERLEY");
    grade->setRowHeight(0, quase);
    QApplication::processEvents();
    EXPECT_TRUE(cortes().isEmpty()) << s(cortes().join(QLatin1Char('\n')));
    // The second line takes on the rest, elided: "CAVALCANTI" and what of
    // "WANDERLEY" its room holds before the ellipsis.
    const QStringList linhas = pintados().split(QLatin1Char('|'));
    ASSERT_EQ(linhas.size(), 2) << s(pintados());
    EXPECT_EQ(s(linhas[0]), "ALBUQUERQUE");
    EXPECT_TRUE(linhas[1].startsWith(QStringLiteral("CAVALCANTI")) && linhas[1].endsWith(QChar(0x2026))) << s(linhas[1]);
    // The pointer resting on the cell: the whole value.
    const QPoint ponto = grade->visualRect(grade->model()->index(0, 0)).center();
    QHelpEvent dica(QEvent::ToolTip, ponto, grade->viewport()->mapToGlobal(ponto));
    QApplication::sendEvent(grade->viewport(), &dica);
    EXPECT_EQ(s(QToolTip::text()), s(valor));
    QToolTip::hideText();
    // The plant: the hook draws the text wrapped from the cell's top in a
    // box taller than the row, clipped by the cell.
    grade->onDrawColumnCell = [&](QPainter* p, const QStyleOptionViewItem& o, int linha, db::Field*) {
        p->fillRect(o.rect, Qt::white);
        p->setClipRect(o.rect);
        p->drawText(o.rect.adjusted(4, 1, -4, fm.lineSpacing() * 2), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                    grade->valueAt(linha, QStringLiteral("NOME")).toString());
        return true;
    };
    grade->viewport()->update();
    QApplication::processEvents();
    const QStringList achados = cortes();
    ASSERT_EQ(achados.size(), 1) << s(achados.join(QLatin1Char('\n')));
    EXPECT_TRUE(achados[0].startsWith(QStringLiteral("GradePlantada: pintado na coluna \"Nome\", linha 1: \"WANDERLEY\" fora da altura da linha")))
        << s(achados[0]);
}

// The patient list on the people of full-length names (a window the walk
// does not open): the insurer's name, wrapped in its column on the rows of
// three lines, shows whole lines, as every cell of its grid.
TEST_F(LargurasVerificacao, AListaDePacientesMostraOConvenioEmLinhasInteiras)
{
    TConsultaListaPac pacientes;
    pacientes.prepara();
    pacientes.show();
    QApplication::processEvents();
    ASSERT_GE(pacientes.DBGrid1->model()->rowCount(), 4);
    const QStringList cortes = tav::test::cortados(&pacientes).filter(QStringLiteral("DBGrid1:"));
    EXPECT_TRUE(cortes.isEmpty()) << s(cortes.join(QLatin1Char('\n')));
    pacientes.close();
}

// The professionals' lookup on the professional of the 60-character
// specialty, its name at full length: the name, its specialty wrapped on
// the lines of the row, and the phone beside it show without scrolling
// sideways; nothing the grid paints is cut.
TEST_F(LargurasVerificacao, AConsultaDeProfissionaisMostraNomeETelefoneSemRolar)
{
    db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
    q.setSql(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = (SELECT MIN(A_MEDICOS) FROM MEDICOS)"));
    q.open();
    const QString nome = q.field(0)->asString();
    q.close();
    ASSERT_EQ(nome.size(), 40) << s(nome);
    TConsultaMedicos medicos;
    medicos.Timer1->setInterval(1);
    medicos.prepara();
    medicos.show();
    QApplication::processEvents();
    QSignalSpy busca(&medicos, &TConsultaMedicos::buscaFeita);
    tav::test::clica(medicos.w_Busca);
    QTest::keyClicks(medicos.w_Busca, nome);
    ASSERT_TRUE(busca.wait(5000));
    QApplication::processEvents();
    ui::DBGrid* g = medicos.DBGrid1;
    ASSERT_GE(g->model()->rowCount(), 1);
    ASSERT_EQ(s(g->valueAt(0, QStringLiteral("A_NOME")).toString()), s(nome));
    ASSERT_TRUE(g->valueAt(0, QStringLiteral("ESPECIALIDADES")).toString().contains(larguraTexto(60)));
    EXPECT_TRUE(tav::test::foraDaTela(&medicos).isEmpty()) << s(tav::test::foraDaTela(&medicos));
    EXPECT_LE(medicos.width(), tav::test::kTelaLargura);
    const QStringList cortes = tav::test::cortados(&medicos);
    EXPECT_TRUE(cortes.isEmpty()) << s(cortes.join(QLatin1Char('\n')));
    EXPECT_EQ(g->horizontalScrollBar()->value(), 0);
    for (const char* titulo : {"Nome do Profissional", "Telefone"}) {
        int coluna = -1;
        for (int c = 0; c < g->model()->columnCount(); ++c)
            if (g->model()->headerData(c, Qt::Horizontal).toString() == QLatin1String(titulo)) coluna = c;
        ASSERT_GE(coluna, 0) << titulo;
        EXPECT_GE(g->columnViewportPosition(coluna), 0) << titulo;
        EXPECT_LE(g->columnViewportPosition(coluna) + g->columnWidth(coluna), g->viewport()->width())
            << titulo << ": a coluna vai até " << g->columnViewportPosition(coluna) + g->columnWidth(coluna) << " px, a grade mostra "
            << g->viewport()->width();
    }
    medicos.close();
}

// The attendance's requester: its council number ("Nº") shows its eight
// digits whole at 1366x768, the first not out of sight.
TEST_F(LargurasVerificacao, ONumeroDoSolicitanteDoAtendimentoApareceInteiro)
{
    QWidget* atendimento = principal->ExecutaItemMenu(QStringLiteral("Opcao137"));
    ASSERT_NE(atendimento, nullptr);
    QApplication::processEvents();
    auto* numero = atendimento->findChild<ui::DBEdit*>(QStringLiteral("w_RCM"));
    ASSERT_NE(numero, nullptr);
    ASSERT_TRUE(numero->isVisibleTo(atendimento));
    EXPECT_EQ(s(tav::test::maiorTexto(numero)), "88888888");
    EXPECT_TRUE(tav::test::cortados(atendimento).filter(QStringLiteral("w_RCM:")).isEmpty())
        << s(tav::test::cortados(atendimento).join(QLatin1Char('\n')));
}

// The attendance window on its newest attendance at full length, its
// record buttons with their glyphs, as the program shows it: no wider than
// the area of the windows (its list boxes do not grow with their longest
// item, "Whatsapp Paciente" sits on the second row of buttons). One button
// widened past the room there is is named.
TEST_F(LargurasVerificacao, OAtendimentoComFigurasEValoresLongosCabeNaArea)
{
    QWidget* atendimento = principal->ExecutaItemMenu(QStringLiteral("Opcao137"));
    ASSERT_NE(atendimento, nullptr);
    QApplication::processEvents();
    auto* incluir = atendimento->findChild<QPushButton*>(QStringLiteral("Incluir"));
    ASSERT_NE(incluir, nullptr);
    EXPECT_FALSE(incluir->icon().isNull());
    auto* nome = atendimento->findChild<QLabel*>(QStringLiteral("DBText1"));
    ASSERT_NE(nome, nullptr);
    EXPECT_EQ(nome->text().size(), 50) << s(nome->text());
    auto* especialidade = atendimento->findChild<QComboBox*>(QStringLiteral("w_Especialidade"));
    ASSERT_NE(especialidade, nullptr);
    EXPECT_TRUE(especialidade->currentText().startsWith(QStringLiteral("92-"))) << s(especialidade->currentText());
    EXPECT_EQ(s(tav::test::foraDaTela(atendimento)), "");
    auto* whatsapp = atendimento->findChild<QPushButton*>(QStringLiteral("SpeedButton19"));
    ASSERT_NE(whatsapp, nullptr);
    EXPECT_TRUE(whatsapp->isVisibleTo(atendimento));
    whatsapp->setMinimumWidth(tav::test::kTelaLargura);
    QApplication::processEvents();
    EXPECT_NE(s(tav::test::foraDaTela(atendimento)), "");
}

// The surgery booking on a booking of full-length texts: the surgeon's
// list, the insurer's, patient's, specialty's and CID's names and the
// anaesthesia read whole, each box on a line of the form's width, and the
// window still fits the area of the windows.
TEST_F(LargurasVerificacao, AMarcacaoDeCirurgiaMostraOsNomesInteiros)
{
    cirurgiaLonga();
    QWidget* cirurgia = principal->ExecutaItemMenu(QStringLiteral("Opcao15"));
    ASSERT_NE(cirurgia, nullptr);
    QApplication::processEvents();
    naCirurgiaLonga(cirurgia);
    auto* paciente = cirurgia->findChild<ui::DBEdit*>(QStringLiteral("w_PACIENTE"));
    ASSERT_NE(paciente, nullptr);
    ASSERT_EQ(paciente->text().size(), 50) << s(paciente->text());
    const QStringList cortes = tav::test::cortados(cirurgia);
    for (const char* nome : {"w_Medicos", "w_NomeConvenio", "w_PACIENTE", "w_NomeEspecialidade", "w_DESCR", "w_ANESTESIA", "w_OBSERVACAO",
                             "w_OPE", "w_SERV_1", "w_SERV_2", "w_SERV_3"})
        EXPECT_TRUE(cortes.filter(QLatin1String(nome) + QLatin1Char(':')).isEmpty()) << nome << ":\n" << s(cortes.join(QLatin1Char('\n')));
    EXPECT_EQ(s(tav::test::foraDaTela(cirurgia)), "");
    // The observation (100 characters) and the OPME (150) read whole on
    // their lines, and take no character past their columns: one typed at
    // the end of the full observation is not kept.
    auto* observacao = cirurgia->findChild<ui::DBRichEdit*>(QStringLiteral("w_OBSERVACAO"));
    auto* opme = cirurgia->findChild<ui::DBRichEdit*>(QStringLiteral("w_OPE"));
    ASSERT_NE(observacao, nullptr);
    ASSERT_NE(opme, nullptr);
    EXPECT_EQ(s(observacao->toPlainText()), s(larguraTexto(100)));
    EXPECT_EQ(s(opme->toPlainText()), s(larguraTexto(150)));
    // Each procedure's name at its 200 characters, on a row of its own
    // below the one before.
    int acima = -1;
    for (const char* nome : {"w_SERV_1", "w_SERV_2", "w_SERV_3"}) {
        auto* servico = cirurgia->findChild<ui::DBRichEdit*>(QLatin1String(nome));
        ASSERT_NE(servico, nullptr) << nome;
        EXPECT_EQ(servico->toPlainText().size(), 200) << nome;
        const int topo = servico->mapTo(cirurgia, QPoint(0, 0)).y();
        EXPECT_GE(topo, acima) << nome;
        acima = topo + servico->height();
    }
    tav::test::clica(observacao);
    QTest::keyClick(observacao, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClicks(observacao, QStringLiteral("ZZ"));
    EXPECT_EQ(s(observacao->toPlainText()), s(larguraTexto(100)));
    // Typed in the middle, the rest of the text stays as it was.
    QTest::keyClick(observacao, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClicks(observacao, QStringLiteral("Z"));
    EXPECT_EQ(s(observacao->toPlainText()), s(larguraTexto(100)));
    // Tab goes on to the next box, as from a line.
    tav::test::clica(opme);
    tav::test::tecla(Qt::Key_Tab);
    EXPECT_FALSE(opme->hasFocus());
    EXPECT_EQ(s(opme->toPlainText()), s(larguraTexto(150)));
    // The check sees a wrapped box that hides a line: the observation kept
    // to one line is named.
    observacao->setFixedHeight(observacao->height() - observacao->fontMetrics().lineSpacing());
    QApplication::processEvents();
    EXPECT_EQ(tav::test::cortados(cirurgia).filter(QStringLiteral("w_OBSERVACAO:")).size(), 1)
        << s(tav::test::cortados(cirurgia).join(QLatin1Char('\n')));
}

// Looked at by hand: under a real display (QT_QPA_PLATFORM=xcb, a window
// manager, TAV_CAPTURAS a folder), the main window at 1366x768 with each
// window the users met cut, on data at full length, written as PNG files
// after each is laid out (pages as named), and as the display shows them
// (xwd of the main window, beside each PNG) when xwd is installed.
TEST_F(LargurasVerificacao, DISABLED_Capturas)
{
    const QString pasta = qEnvironmentVariable("TAV_CAPTURAS");
    ASSERT_FALSE(pasta.isEmpty());
    principal->showNormal();
    principal->setGeometry(0, 0, tav::test::kTelaLargura, tav::test::kTelaAltura - tav::test::kBarraDeTitulo);
    const auto captura = [&](const char* nome, QWidget* janela = nullptr) {
        for (int i = 0; i < 20; ++i) QApplication::processEvents();
        QTest::qWait(300);
        QWidget* alvo = janela ? janela : principal.get();
        alvo->grab().save(pasta + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".png"));
        QProcess::execute(QStringLiteral("xwd"), {QStringLiteral("-silent"), QStringLiteral("-id"), QString::number(alvo->window()->winId()),
                                                  QStringLiteral("-out"), pasta + QLatin1Char('/') + QLatin1String(nome) + QStringLiteral(".xwd")});
    };
    QWidget* prevencao = principal->ExecutaItemMenu(QStringLiteral("Opcao125"));
    ASSERT_NE(prevencao, nullptr);
    if (auto* incluir = prevencao->findChild<QPushButton*>(QStringLiteral("Incluir"))) incluir->click();
    captura("prevencao");
    principal->closeActiveChild();

    // The attendance window builds its AIH frame through the program's registry.
    sus::registerWindows(ui::windowRegistry());
    QWidget* atendimento = principal->ExecutaItemMenu(QStringLiteral("Opcao137"));
    ASSERT_NE(atendimento, nullptr);
    captura("atendimento");
    DadosAtendimento()->CPS1->close();
    DadosAtendimento()->CPS1->setSqlLine(4, QStringLiteral("WHERE CODIGOCPS = 999920"));
    DadosAtendimento()->CPS1->open();
    auto* paginas = atendimento->findChild<QTabWidget*>(QStringLiteral("PageControl1"));
    if (QWidget* conta = atendimento->findChild<QWidget*>(QStringLiteral("Tela1")); paginas && conta) paginas->setCurrentWidget(conta);
    auto* contas = atendimento->findChild<QTabWidget*>(QStringLiteral("PageControl2"));
    if (QWidget* aih = atendimento->findChild<QWidget*>(QStringLiteral("tsAIH")); contas && aih) {
        contas->setCurrentWidget(aih);
        if (auto* incluir = aih->findChild<QPushButton*>(QStringLiteral("BotaoIncluir"))) incluir->click();
        captura("atendimento_aih");
        // A save with the street code left empty: the message, then the field in front.
        if (auto* logradouro = aih->findChild<QLineEdit*>(QStringLiteral("w_AIH_PAC_COD_LOGR"))) {
            logradouro->setFocus();
            logradouro->clear();
        }
        if (auto* salvar = aih->findChild<QPushButton*>(QStringLiteral("BotaoSalvar"))) salvar->click();
        captura("atendimento_aih_foco");
        if (auto* abas = aih->findChild<QTabWidget*>(QStringLiteral("PageControlIAH"))) {
            abas->setCurrentIndex(1);
            captura("atendimento_aih_internacao");
        }
        if (auto* cancelar = aih->findChild<QPushButton*>(QStringLiteral("BotaoCancelar"))) cancelar->click();
    }
    principal->closeActiveChild();
    cirurgiaLonga();
    QWidget* cirurgia = principal->ExecutaItemMenu(QStringLiteral("Opcao15"));
    ASSERT_NE(cirurgia, nullptr);
    naCirurgiaLonga(cirurgia);
    captura("cirurgia");
    if (auto* opme = cirurgia->findChild<QWidget*>(QStringLiteral("TabSheet4"))) {
        // Each tab set around the page shows the page that holds it.
        for (QWidget* w = opme; w && w != cirurgia; w = w->parentWidget())
            if (auto* abas = qobject_cast<QTabWidget*>(w->parentWidget() ? w->parentWidget()->parentWidget() : nullptr)) abas->setCurrentWidget(w);
        captura("cirurgia_opme");
    }
    principal->closeActiveChild();
    // The windows whose cuts were mended, each as it opens.
    // The patient list and the professionals' lookup on the people whose
    // names start as the full-length ones do.
    TConsultaListaPac pacientes;
    pacientes.prepara();
    pacientes.show();
    QTest::keyClicks(pacientes.w_Busca, QStringLiteral("A"));
    QTest::qWait(1000);
    captura("lista-pacientes", &pacientes);
    pacientes.close();
    TConsultaMedicos medicos;
    medicos.prepara();
    medicos.show();
    QTest::keyClicks(medicos.w_Busca, QStringLiteral("L"));
    QTest::qWait(1000);
    captura("consulta-profissionais", &medicos);
    // On the professional of the 60-character specialty.
    {
        db::Query q(SGBD()->Fatura, SGBD()->TransFatura);
        q.setSql(QStringLiteral("SELECT A_NOME FROM MEDICOS WHERE A_MEDICOS = (SELECT MIN(A_MEDICOS) FROM MEDICOS)"));
        q.open();
        medicos.w_Busca->clear();
        QTest::keyClicks(medicos.w_Busca, q.field(0)->asString());
    }
    QTest::qWait(1000);
    captura("consulta-profissionais-especialidade", &medicos);
    medicos.close();
    // The insurers' lookup, the full-length insurer among them.
    TConsultaConvenio convenios;
    convenios.show();
    QTest::qWait(500);
    captura("consulta-convenios", &convenios);
    QTest::keyClicks(convenios.w_Busca, larguraTexto(10));
    QTest::qWait(1500);
    captura("consulta-convenios-longo", &convenios);
    convenios.close();
    for (const char* classe : {"TFiltroMarcacao", "TAgendaCirurgica", "TFiltroEstatCir", "TFichas1"}) {
        std::unique_ptr<QWidget> janela(registro.factory(QLatin1String(classe))());
        ASSERT_NE(janela, nullptr) << classe;
        janela->show();
        captura(classe, janela.get());
    }
}

}  // namespace
