import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

export default defineConfig({
  plugins: [react()],
  test: {
    environment: 'jsdom',
    include: ['**/*.test.{ts,tsx}'],
    exclude: ['node_modules/**', 'dist/**', 'test/e2e/**'],
    restoreMocks: true,
    // Rendering tests can be slow on a loaded machine; a timeout here is never the behaviour under test.
    testTimeout: 30_000,
  },
});
