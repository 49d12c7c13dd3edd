#include "attendance/Cad_CPSSolExame.h"

#include <QtCore/QDate>
#include <QtCore/QList>
#include <QtCore/QStringList>
#include <QtGui/QAction>
#include <QtWidgets/QMenu>
#include <optional>
#include <utility>

#include "attendance/Cad_CPS.h"
#include "clinical_documents/xFicha_SOLEXAME.h"
#include "data/Arquivos.h"
#include "data/CamposRegra.h"
#include "data/DadosAtendimento.h"
#include "data/DadosConta.h"
#include "platform/db/DataSet.h"
#include "platform/report/Document.h"
#include "platform/report/Preview.h"
#include "platform/ui/ErrorHandler.h"
#include "platform/ui/Messages.h"
#include "platform/ui/DialogoProprio.h"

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

void ImprimeSolExame(TCad_CPS* janela, const QString& tipo)
{
    db::DataSet* c = DadosAtendimento()->CPS1;
    if (!c->active() || c->isEmpty()) return;
    Dados()->FixaPaciente(regra::tx(c, "CODIGOPAC"));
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
    janela->PopAtendimento->addMenu(menu);
}

}  // namespace solexamecps
