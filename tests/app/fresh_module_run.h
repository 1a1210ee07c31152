#pragma once

// A saved script run on a fresh virtual module at the start-up rate, as velno run runs it.

#include "script/script_steps.h"
#include "serial/step_runner.h"
#include "sim/module_model.h"
#include "sim/pty_module_host.h"

#include <QString>
#include <QTest>

#include <chrono>
#include <memory>
#include <sstream>

struct FreshModuleRun {
    explicit FreshModuleRun(const velno::sim::GlyphSource* glyphs = nullptr) : model(glyphs) {}

    // Runs the script at `path` to its end; false (with the reason in `error`) when it could not
    // be read or did not end.
    bool run(const QString& path) {
        if (!host.createPty()) {
            error = QStringLiteral("no pseudo-terminal");
            return false;
        }
        std::ostringstream out, err;
        auto steps = velno::prepareScript(path.toStdString(), out, err);
        if (!steps) {
            error = QString::fromStdString(err.str());
            return false;
        }
        runner = std::make_unique<velno::StepRunner>(
            velno::StepRunnerSettings{host.portName(), 19200, std::chrono::milliseconds(2000)},
            std::move(*steps));
        runner->start();
        return QTest::qWaitFor([this] { return runner->finished(); }, 20000);
    }

    velno::sim::ModuleModel model;
    velno::sim::PtyModuleHost host{model, velno::sim::SimOptions{}};
    std::unique_ptr<velno::StepRunner> runner;
    QString error;
};
