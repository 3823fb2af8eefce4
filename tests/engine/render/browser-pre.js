// The drawing cases of test_engine_render in a page: what the Xvfb entry sets, and a line the
// runner waits for once the program ends.
Module.arguments = ['--gtest_filter=GLRender*'];
Module.preRun = [() => { ENV.KF_RENDER_GL = '1'; ENV.DISPLAY = 'browser'; }];
Module.onExit = (code) => console.log('test-exit: ' + code);
