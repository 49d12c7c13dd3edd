#include "attendance/Cad_CPSSolExame.h"

#include <QtCore/QByteArray>
#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QPoint>
#include <QtCore/QStringList>
#include <QtGui/QAction>
#include <QtWidgets/QCheckBox>
#include <QtWidgets/QMenu>
#include <QtWidgets/QPushButton>
#include <functional>
#include <optional>
#include <utility>

#include "attendance/Cad_CPS.h"
#include "clinical_documents/ReceitaComum.h"
#include "clinical_documents/xFicha_SOLEXAME.h"
#include "clinical_documents/xFicha_SOLEXAME1.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "data/DadosPacientes.h"
#include "data/U_SGBD.h"
#include "platform/db/DataSet.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"
#include "platform/ui/NomesControles.h"
#include "prints/RequisicoesSUS.h"
#include "prints/SolicitacaoExameProced.h"

namespace solexamecps {

QList<int> CodigosMedicos(const QString& texto)
{
    QList<int> codigos;
    const QString t = texto.trimmed();
    if (t.isEmpty() || t.compare(QLatin1String("Todos"), Qt::CaseInsensitive) == 0) return codigos;
    for (const QString& parte : t.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        bool ok = false;
        const int c = parte.trimmed().toInt(&ok);
        if (!ok || c <= 0) return {};
        codigos << c;
    }
    return codigos;
}

namespace {

// The window's hook (tests) or, by "Enviar para Impressora", the printer or a preview.
void solexameMostra(TCad_CPS* janela, const report::Document& doc, bool previa = false)
{
    if (janela->mostraImpressao) {
        janela->mostraImpressao(doc);
        return;
    }
    auto* direto = qobject_cast<QCheckBox*>(ui::controlePorNome(janela, QStringLiteral("CheckBox1"), QCheckBox::staticMetaObject));
    receita::mostra(doc, !previa && direto && direto->isChecked());
}

bool solexameAtendimento()
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return false;
    Dados()->FixaPaciente(regra::tx(c, "CODIGOPAC"));
    return true;
}

}  // namespace

QString ModeloSolicitacao() { return ValorInstalacao(QStringLiteral("chaves"), QStringLiteral("ModeloSolicitacaoExame")).trimmed(); }

void ImprimeSolExame(TCad_CPS* janela, const QString& tipo)
{
    if (!solexameAtendimento()) return;
    db::DataSet* c = DadosAtendimento()->CPS1;
    // The installation's own layouts print the kind asked, nothing more to choose.
    const QString modelo = ModeloSolicitacao();
    if (modelo == QLatin1String("1") || modelo == QLatin1String("2")) {
        TFicha_SOLEXAME1* propria = modelo == QLatin1String("1") ? ui::dialogoProprio<TFicha_SOLEXAME1>(janela)
                                                                 : ui::dialogoProprio<TFicha_SOLEXAME2>(janela);
        propria->PorTipo(regra::inteiro(c, "CODIGOCPS"), tipo);
        solexameMostra(janela, propria->Documento());
        return;
    }
    auto* ficha = ui::dialogoProprio<TFicha_SOLEXAME>(janela);

    QDate dia;
    const int tipoPla = regra::inteiro(c, "CODIGOPLA");
    if ((tipoPla == 3 || tipoPla == 7 || tipoPla == 9) && ui::confirm(QStringLiteral("Gostaria de Selecionar um dia específico?"))) {
        const std::optional<QString> typed =
            ui::inputBox(QStringLiteral("Data"), QStringLiteral("Dia (dd/mm/aaaa)"), QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        if (!typed) return;
        dia = QDate::fromString(typed->trimmed(), QStringLiteral("dd/MM/yyyy"));
        if (!dia.isValid()) {
            ui::warning(QStringLiteral("Data inválida: ") + *typed);
            return;
        }
    }
    QList<int> medicos;
    db::DataSet* cps2 = DadosConta()->CPS2;
    if (!cps2->active()) cps2->open();
    if (cps2->recordCount() > 1) {
        const std::optional<QString> typed = ui::inputBox(QStringLiteral("Médico"), QStringLiteral("Código"), QStringLiteral("Todos"));
        if (!typed) return;
        medicos = CodigosMedicos(*typed);
    }
    ficha->Filtra(regra::inteiro(c, "CODIGOCPS"), tipo, dia, medicos);
    const bool laboratorio = tipo == QLatin1String("E");
    ficha->ColunaQuantidade = !laboratorio;
    ficha->ColunaFilme = laboratorio || tipo.isEmpty();
    ficha->TituloTipoExame = laboratorio || tipo.isEmpty();
    const report::Document doc = ficha->Documento();
    if (janela->mostraImpressao)
        janela->mostraImpressao(doc);
    else
        report::preview(doc, janela);
}

void ImprimeExameSelecionado(TCad_CPS* janela)
{
    if (!solexameAtendimento()) return;
    db::DataSet* linhas = DadosConta()->CPS2;
    if (!linhas->active() || linhas->isEmpty()) {
        ui::warning(QStringLiteral("Selecione um procedimento do atendimento."));
        return;
    }
    // A sheet of its own, gone after the print: nothing of it carries over.
    TFicha_SOLEXAME1 ficha;
    ficha.Selecionado(regra::inteiro(DadosAtendimento()->CPS1, "CODIGOCPS"), regra::tx(linhas, "CODIGOAMB").trimmed());
    solexameMostra(janela, ficha.Documento());
}

void ImprimeSolicitacaoProcedimento(TCad_CPS* janela)
{
    if (!solexameAtendimento()) return;
    if (ChaveInstalacao(QStringLiteral("LaudoDiagnoseMunicipal")))
        solexameMostra(janela, ui::dialogoProprio<TRel_SUS_Lorvesta>(janela)->Documento(), true);
    else
        solexameMostra(janela, ui::dialogoProprio<TRel_SolicicExameProced>(janela)->Documento(), true);
}

void ImprimeRequisicao(TCad_CPS* janela, const QString& qual)
{
    if (!solexameAtendimento()) return;
    if (qual == QLatin1String("Citopatologico")) {
        if (regra::tx(DadosPacientes()->Paciente, "SEXO").trimmed() != QLatin1String("F")) {
            ui::warning(QStringLiteral("Ficha só pode ser emitida p/ pacientes do sexo Feminino"));
            return;
        }
        auto* frente = ui::dialogoProprio<TRequiscaoexameCitopatologico>(janela);
        frente->Abre(regra::tx(DadosPacientes()->Paciente, "CODIGOPAC"));
        report::Document doc = frente->Documento();
        doc.append(ui::dialogoProprio<TRequiscaoexameCitopatologico2>(janela)->Documento());
        solexameMostra(janela, doc, true);
        return;
    }
    TFicha_RequisicaoSUS* frente = nullptr;
    TFicha_VersoSUS* verso = nullptr;
    if (qual == QLatin1String("Mamografia")) {
        frente = ui::dialogoProprio<TFicha_ReqMamografia>(janela);
    } else if (qual == QLatin1String("ExameCitopatologico")) {
        frente = ui::dialogoProprio<TFicha_ExameCitopatologico>(janela);
    } else if (qual == QLatin1String("Histopatologico")) {
        frente = ui::dialogoProprio<TFicha_ExameHistopatologico>(janela);
    } else {
        frente = ui::dialogoProprio<TFicha_ResultadoMamo>(janela);
    }
    frente->Preenche(ui::confirm(QStringLiteral("Imprimir Formulário em Branco?")));
    solexameMostra(janela, frente->Documento(), true);
    if (qual == QLatin1String("Mamografia")) verso = ui::dialogoProprio<TFicha_ReqMamografia_Verso>(janela);
    else if (qual == QLatin1String("ExameCitopatologico")) verso = ui::dialogoProprio<TFicha_ExameCitopatologicoVerso>(janela);
    else if (qual == QLatin1String("Histopatologico")) verso = ui::dialogoProprio<TFicha_ExameHistopatologicoVerso>(janela);
    if (verso) solexameMostra(janela, verso->Documento(), true);
}

void Liga(TCad_CPS* janela)
{
    if (!janela->PopAtendimento) return;
    auto* menu = new QMenu(QStringLiteral("Solicitação de Exames"), janela);
    menu->setObjectName(QStringLiteral("MenuSolExame"));
    const std::pair<const char*, const char*> tipos[] = {
        {"", "T-Todos"},        {"E", "E-Laboratório"}, {"R", "R-RX"},           {"U", "U-Ultrasom"}, {"M", "M-Mamografia"},
        {"Q", "Q-Tomo/Resonância"}, {"P", "P-Exames Especiais"}, {"A", "A-Aparelhos Especiais"}, {"V", "V-Avaliações Assistencias"}};
    for (const auto& [tipo, texto] : tipos) {
        QAction* a = menu->addAction(QString::fromUtf8(texto));
        a->setObjectName(QStringLiteral("SolExame") + (*tipo ? QString::fromLatin1(tipo) : QStringLiteral("T")));
        const QString letra = QString::fromLatin1(tipo);
        QObject::connect(a, &QAction::triggered, janela, ui::guarded([janela, letra] { ImprimeSolExame(janela, letra); }));
    }
    menu->addSeparator();
    const auto item = [janela](QMenu* m, const char* nome, const QString& texto, std::function<void()> acao) {
        QAction* a = m->addAction(texto);
        a->setObjectName(QLatin1String(nome));
        QObject::connect(a, &QAction::triggered, janela, ui::guarded(std::move(acao)));
    };
    item(menu, "SolExameSelecionado", QStringLiteral("E&xame Selecionado"), [janela] { ImprimeExameSelecionado(janela); });
    item(menu, "SolExameProcedimento", QStringLiteral("Solicitação Exame/Procedimento"), [janela] { ImprimeSolicitacaoProcedimento(janela); });
    janela->PopAtendimento->addMenu(menu);
    // The bottom panel's exam sheet button shows the kinds at its left edge
    // (as "&5 - Laboratório" of the general menu does).
    if (auto* botao = janela->controle<QPushButton>("w_FichaExame")) {
        botao->show();
        QObject::connect(botao, &QPushButton::clicked, menu, [botao, menu] { menu->popup(botao->mapToGlobal(QPoint(0, botao->height()))); });
    }

    // The screening requisitions: the menu layout puts them under the
    // record's "&7 - Requisição de Exames" when it has that submenu.
    QMenu* requisicoes = nullptr;
    for (QAction* a : janela->PopAtendimento->actions())
        if (a->objectName() == QLatin1String("N7personalizado1") && a->menu()) requisicoes = a->menu();
    if (!requisicoes) requisicoes = menu;
    const std::pair<const char*, const char*> formas[] = {{"Citopatologico", "Citopatologico"},
                                                          {"Mamografia", "Requisição de Mamografia"},
                                                          {"ExameCitopatologico", "Requisição Exame Citopatológico"},
                                                          {"Histopatologico", "Requisição Histopatológico"},
                                                          {"ResultadoMamo", "Resultado Mamografia"}};
    for (const auto& [qual, texto] : formas) {
        const QString q = QString::fromLatin1(qual);
        item(requisicoes, (QByteArray("Requisicao") + qual).constData(), QString::fromUtf8(texto), [janela, q] { ImprimeRequisicao(janela, q); });
    }
}

}  // namespace solexamecps
