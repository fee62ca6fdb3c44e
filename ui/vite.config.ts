import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';

// The host embeds exactly four files: the page, its script, its style sheet
// and the window-API module (a chunk of its own, loaded on first use).
// Fixed names keep the embedded asset table stable between builds.
export default defineConfig({
  plugins: [react(), tailwindcss()],
  publicDir: false,
  base: '/',
  build: {
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 100_000_000,
    cssCodeSplit: false,
    modulePreload: false,
    rollupOptions: {
      output: {
        entryFileNames: 'assets/index.js',
        chunkFileNames: 'assets/[name].js',
        assetFileNames: 'assets/[name][extname]',
      },
    },
  },
  server: { port: 5173, strictPort: true },
});
